/*
 * Turns reminders into systemd-run and systemctl command lines and runs them through a
 * CommandRunner. The static functions only build text and argument lists, so they can be checked
 * without starting a process; Schedule and Cancel pass the result to the runner. ProcessRunner
 * waits for each program to end, so the caller decides which thread is held up. The first failed
 * Schedule turns Available() false for the life of the object, while Cancel goes on working.
 */
#include "services/notify/ReminderTimers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

// POSIX leaves this declaration to the program. The child gets the game's environment, where the
// --user commands find the session.
extern char** environ;

namespace services {

namespace {
const char* const TAG = "[Notification] ";
}

int ProcessRunner::Run(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which stay in place until the child has been
    // started. The const_cast only suits the signature, as posix_spawnp does not write to them.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. A name without a slash is looked up
    // on PATH.
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again; giving up would leave the
    // ended child unreaped.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by a signal has no exit status and counts as -1, like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The daily form drops the date, so such a timer goes off whenever the clock next reaches that
// time.
std::string ReminderTimers::CalendarSpec(const engine::DateTime& at, bool daily) {
    char buf[48];
    if (daily) std::snprintf(buf, sizeof buf, "*-*-* %02d:%02d:%02d", at.hour, at.minute, at.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
                      at.second);
    return buf;
}

std::vector<std::string> ReminderTimers::ScheduleCommand(const std::string& unit, const std::string& notifySend,
                                                         const engine::DateTime& at, bool daily,
                                                         const std::string& title, const std::string& body) {
    // "--" ends the options of both programs: a text that starts with a
    // dash stays a text.
    return {"systemd-run",
            "--user",
            "--quiet",
            "--collect",
            "--unit=" + unit,
            "--description=Spider Solitaire reminder",
            "--on-calendar=" + CalendarSpec(at, daily),
            "--",
            notifySend,
            "--app-name=Spider Solitaire",
            "--icon=spider-solitaire",
            "--",
            title,
            body};
}

std::vector<std::string> ReminderTimers::CancelCommand(const std::vector<std::string>& units) {
    std::vector<std::string> argv = {"systemctl", "--user", "--quiet", "stop", "--"};
    // systemd-run creates a timer and a service under the one unit name. The suffix picks the
    // timer, because a bare name would mean the service.
    for (const std::string& u : units) argv.push_back(u + ".timer");
    return argv;
}

bool ReminderTimers::Schedule(const std::string& unit, const engine::DateTime& at, bool daily,
                              const std::string& title, const std::string& body) {
    if (!Available()) return false;
    const int status = runner_.Run(ScheduleCommand(unit, notifySend_, at, daily, title, body));
    if (status == 0) return true;
    failed_ = true;
    engine::Log::Info(TAG, "no systemd user manager (systemd-run answered ", status,
                      "): reminders wait for the game's next start");
    return false;
}

// Does not ask Available(), so timers of an earlier run are stopped even after a failed Schedule
// or without notify-send.
void ReminderTimers::Cancel(const std::vector<std::string>& units) {
    if (units.empty()) return;
    // A timer that already ran and went is no error.
    runner_.Run(CancelCommand(units));
}

std::string ReminderTimers::FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Empty and relative entries are skipped, so the result is an absolute path that holds in
        // any working directory. "/a::/b" tries /a, passes over the empty middle entry and tries
        // /b.
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace services
