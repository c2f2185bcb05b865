// spider-cli as a child process fed commands through a pipe and killed at
// the end, as a player's phone would kill the game.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// spider-cli with `args`; the commands are written, one answer line read for
// each, then `settle` is awaited (with a deadline) and the process is killed.
// The answers, one line per command.
template <typename Settle>
std::vector<std::string> RunCliAndKill(const std::vector<std::string>& args, const std::vector<std::string>& commands, Settle settle) {
    std::vector<std::string> lines;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return lines;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(SPIDER_CLI_PATH)};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SPIDER_CLI_PATH, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    FILE* answers = fdopen(out[0], "r");
    for (const std::string& c : commands) {
        const std::string line = c + "\n";
        if (write(in[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
        std::string answer;
        char buf[1 << 16];
        while (std::fgets(buf, sizeof buf, answers)) {
            answer += buf;
            if (!answer.empty() && answer.back() == '\n') break;
        }
        if (answer.empty()) break;
        answer.pop_back();
        lines.push_back(answer);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!settle() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(in[1]);
    std::fclose(answers);
    return lines;
}

}  // namespace testing_support
