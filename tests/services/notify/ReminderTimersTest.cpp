// The commands that hand a reminder to the system's timers and stop them:
// argument lists, never a shell line.
#include "services/notify/ReminderTimers.h"

#include <gtest/gtest.h>

namespace {

// Compares the built argument lists word for word without running anything, so that a reminder's
// text, whatever it contains, reaches the notification program as plain data.
engine::DateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return {y, mo, d, h, mi, 0}; }

TEST(ReminderTimers, EveryReminderIsOneArgumentListForSystemdRun) {
    // The body begins like an option and holds shell syntax. The first "--" ends the options of
    // systemd-run, the second those of notify-send, so the text is not read as an option.
    const std::string title = "Spider Solitaire", body = "--help; rm -rf ~ $(reboot)";
    EXPECT_EQ(services::ReminderTimers::ScheduleCommand("spider-reminder-9-1", "/usr/bin/notify-send", At(2026, 3, 12),
                                                         false, title, body),
              (std::vector<std::string>{"systemd-run", "--user", "--quiet", "--collect", "--unit=spider-reminder-9-1",
                                        "--description=Spider Solitaire reminder", "--on-calendar=2026-03-12 00:00:00",
                                        "--", "/usr/bin/notify-send", "--app-name=Spider Solitaire",
                                        "--icon=spider-solitaire", "--", title, body}))
        << "the text stays one argument after the end of the options";
    // A daily time keeps only hour and minute; the date, 11 March here, becomes wildcards.
    EXPECT_EQ(services::ReminderTimers::CalendarSpec(At(2026, 3, 11, 21, 5), true), "*-*-* 21:05:00");
    EXPECT_EQ(services::ReminderTimers::CancelCommand({"a", "b"}),
              (std::vector<std::string>{"systemctl", "--user", "--quiet", "stop", "--", "a.timer", "b.timer"}));
}

}  // namespace
