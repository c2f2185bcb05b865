/*
 * Forks a child that runs the server program with its standard output on a pipe, and reads the
 * first line from that pipe to learn the port. Start ends any earlier child first and blocks until
 * that line or the end of output arrives. Stop sends SIGTERM and waits, so no zombie remains.
 */
#include "tools/services/ServicesProcess.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace services_server {

bool ServicesProcess::Start(const ServicesProcessOptions& o) {
    Stop();
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        if (o.cpu >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(o.cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a caller killed midway takes its server along
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const std::string p = std::to_string(o.port);
        execl(o.program.c_str(), o.program.c_str(), "--port", p.c_str(), "--data", o.data.c_str(), "--content",
              o.content.c_str(), "--key-file", o.keyFile.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // With this end left open, the read below would never see end of file if the child died
    // silently.
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        pid_ = 0;
        return false;
    }
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        Stop();
        return false;
    }
    port_ = std::stoi(line.substr(prefix.size()));
    return true;
}

int ServicesProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace services_server
