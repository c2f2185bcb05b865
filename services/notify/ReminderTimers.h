// Reminders that fall due while the game is closed, handed to the desktop's
// systemd user manager as transient timers (systemd-run --user), each
// running notify-send at its time. Every command is an argument list run
// without a shell, so no text of a reminder is ever read as a command.
// Where there is no systemd user manager, or no notify-send, nothing is
// scheduled and the game shows the reminder at its next start instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace services {

// Runs a program with its arguments; the exit status, -1 when it could not be started.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual int Run(const std::vector<std::string>& argv) = 0;
};

// The real thing: posix_spawnp, output discarded, waits for the exit.
class ProcessRunner : public CommandRunner {
public:
    int Run(const std::vector<std::string>& argv) override;
};

// Nothing is ever run: the driver's and the tests' default.
class NoRunner : public CommandRunner {
public:
    int Run(const std::vector<std::string>&) override { return -1; }
};

class ReminderTimers {
public:
    static constexpr const char* kUnitPrefix = "spider-reminder-";

    // `notifySend`: the absolute path of notify-send (empty: none, nothing is scheduled).
    ReminderTimers(CommandRunner& runner, std::string notifySend) : runner_(runner), notifySend_(std::move(notifySend)) {}

    // systemd's calendar text: "2026-12-26 00:00:00" once, "*-*-* 09:30:00" every day.
    static std::string CalendarSpec(const engine::DateTime& at, bool daily);
    static std::vector<std::string> ScheduleCommand(const std::string& unit, const std::string& notifySend,
                                                    const engine::DateTime& at, bool daily, const std::string& title,
                                                    const std::string& body);
    static std::vector<std::string> CancelCommand(const std::vector<std::string>& units);

    // True when the timer now exists. After the first failure nothing more is
    // tried (one log line): the desktop has no user manager to ask.
    bool Schedule(const std::string& unit, const engine::DateTime& at, bool daily, const std::string& title,
                  const std::string& body);
    void Cancel(const std::vector<std::string>& units);
    bool Available() const { return !notifySend_.empty() && !failed_; }

    // The first executable `name` on PATH, empty when there is none.
    static std::string FindProgram(const std::string& name);

private:
    CommandRunner& runner_;
    std::string notifySend_;
    bool failed_ = false;
};

}  // namespace services
