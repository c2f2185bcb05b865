#include "app/window/OpenGlCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/sdl/SdlWindow.h"

extern char** environ;

namespace opengl_check {

namespace {

const char* const kHardware = "opengl hardware";
const char* const kSoftware = "opengl software";
const char* const kNone = "opengl none";

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::string AnswerLine(engine::sdl::OpenGlKind kind) {
    switch (kind) {
        case engine::sdl::OpenGlKind::Hardware: return std::string(kHardware) + "\n";
        case engine::sdl::OpenGlKind::Software: return std::string(kSoftware) + "\n";
        case engine::sdl::OpenGlKind::None: break;
    }
    return std::string(kNone) + "\n";
}

Verdict Read(const ChildEnd& end) {
    // Only a whole first line is an answer: a child cut off mid-line said nothing.
    const auto eol = end.output.find('\n');
    if (eol != std::string::npos) {
        const std::string line = end.output.substr(0, eol);
        if (line == kHardware) return Verdict::Hardware;
        if (line == kSoftware) return Verdict::Software;
        if (line == kNone) return Verdict::None;
        return Verdict::Unknown;
    }
    if (end.timedOut || end.exited) return Verdict::Unknown;
    // Brought down while asking: the same driver would bring the game down.
    switch (end.signal) {
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
        case SIGABRT: return Verdict::Crashed;
        default: return Verdict::Unknown;  // stopped from outside
    }
}

int RunChild() {
    std::string error;
    if (!engine::sdl::SdlWindow::InitVideo(&error)) return 1;
    const std::string line = AnswerLine(engine::sdl::SdlRenderer::AskOpenGl());
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    // Gone at once: taking the GL driver down again only delays the game's wait.
    std::_Exit(0);
}

bool Child::Start(const char* executable) {
    if (pid_ > 0) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(executable), const_cast<char*>(kChildOption), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, executable, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    pid_ = pid;
    out_ = fds[0];
    return true;
}

Verdict Child::Finish(int timeoutMs) {
    if (pid_ <= 0 || stopped_) return Verdict::Unknown;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    ChildEnd end;
    bool closed = false;
    while (end.output.find('\n') == std::string::npos && !closed) {
        const int left = MillisLeft(deadline);
        if (left == 0) break;
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed = true;
            break;
        }
        // A line is all a child says; anything longer is no answer.
        if (end.output.size() < 4096) end.output.append(buffer, static_cast<size_t>(n));
    }
    close(out_);
    out_ = -1;
    // The child ends right after its line, and is stopped if it has not
    // yet; without a line, how it ended tells (within the same deadline).
    const bool answered = end.output.find('\n') != std::string::npos;
    int status = 0;
    bool reaped = false;
    for (;;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped = true;
            break;
        }
        if ((r < 0 && errno != EINTR) || answered || MillisLeft(deadline) == 0) break;
        poll(nullptr, 0, 1);
    }
    if (!reaped) {
        end.timedOut = !answered;
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    } else if (WIFEXITED(status)) {
        end.exited = true;
        end.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    pid_ = -1;
    return Read(end);
}

void Child::Stop() {
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (pid_ <= 0) return;
    // Killed now, collected when this ends: the start does not wait for the
    // child's teardown.
    kill(pid_, SIGKILL);
    stopped_ = true;
}

Child::~Child() {
    Stop();
    int status = 0;
    if (pid_ > 0)
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
}

}  // namespace opengl_check
