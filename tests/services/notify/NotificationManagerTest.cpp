// Reminder notifications: the schedule the configuration asks for, a
// reminder shown when it falls due while the game runs, the system timers
// made when the game closes and stopped at the next start, and the reminder
// shown at the next start where the desktop has no timers to show it.
#include "services/notify/NotificationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "engine/core/DateTime.h"
#include "present/i18n/I18NManager.h"
#include "services/LogCapture.h"
#include "services/ServicesFixture.h"
#include "support/CliProcess.h"

using engine::DateTime;
using testing_support::ServicesTest;
using testing_support::TempDir;

namespace {

// Checks reminders from the planning of their times up to a whole run of the game. The fixture
// fixes the clock, and its Start() plays a launch: it resets the services, puts in a recording
// command runner and a log notifier unless a test brings its own, and waits until a schedule
// exists. What an earlier launch stored stays in place, so a second Start() sees the reminders of
// the first. Tests move the clock, run frames or close the game, then compare the shown texts and
// recorded commands with the schedule. The last test uses no fixture and drives the real program
// twice.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return {y, mo, d, h, mi, 0}; }

// One-time hours count from the midnight after `now`: from 15:00 on 10 March that is 11 March
// 00:00, so "5" falls on 11 March 05:00 and the default hours land 1, 3, 5, 15, 20 and 25 days
// after that midnight.
TEST(NotificationManager, PlansEachConfigurationFromTheComingMidnight) {
    using P = NotificationManager::Planned;
    const DateTime afternoon = At(2026, 3, 10, 15);
    struct Case {
        const char* what;
        int exe;
        const char* timespan;
        DateTime now;
        std::vector<P> want;
    };
    // Daily entries are hours of the day, not offsets, and the result keeps the configured order:
    // "7,30" gives 07:00 before 00:00. Mode 9999 counts from `now` itself, so 15:00 gives 15:02
    // and 15:08.
    const Case cases[] = {
        {"one-time, the default hours", 1, "", afternoon,
         {{At(2026, 3, 12), false}, {At(2026, 3, 14), false}, {At(2026, 3, 16), false}, {At(2026, 3, 26), false},
          {At(2026, 3, 31), false}, {At(2026, 4, 5), false}}},
        {"one-time, items that are no number are skipped", 1, "5,abc, 7 ,", afternoon,
         {{At(2026, 3, 11, 5), false}, {At(2026, 3, 11, 7), false}}},
        {"one-time across the year's end", 1, "48", At(2026, 12, 31, 23, 59), {{At(2027, 1, 3), false}}},
        {"daily, a repeated hour once", 2, "9,9,21", afternoon, {{At(2026, 3, 11, 9), true}, {At(2026, 3, 11, 21), true}}},
        {"daily, a first 0 is the starting hour", 2, "0,20", afternoon, {{At(2026, 3, 11, 20), true}}},
        {"daily, no number is six in the evening", 2, "x", afternoon, {{At(2026, 3, 11, 18), true}}},
        {"daily, 24 and more is midnight", 2, "7,30", afternoon, {{At(2026, 3, 11, 7), true}, {At(2026, 3, 11, 0), true}}},
        {"daily with no hours: midnight", 2, "", afternoon, {{At(2026, 3, 11), true}}},
        {"the test set: minutes from now", 9999, "", afternoon,
         {{At(2026, 3, 10, 15, 2), false}, {At(2026, 3, 10, 15, 8), false}}},
        {"none", 0, "24", afternoon, {}},
        {"an unknown mode is none", 3, "24", afternoon, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(NotificationManager::Plan(c.exe, c.timespan, c.now), c.want) << c.what;
}

// Records the commands; systemd-run answers `scheduleStatus`.
class FakeRunner : public services::CommandRunner {
public:
    explicit FakeRunner(int scheduleStatus) : status_(scheduleStatus) {}
    int Run(const std::vector<std::string>& argv) override {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(argv);
        // Only the scheduling command can be refused; a stop command gets 0 whatever status the
        // test chose.
        return argv[0] == "systemd-run" ? status_ : 0;
    }
    // Returns a copy made under the lock, so a test can walk it while another thread still adds
    // commands.
    std::vector<std::vector<std::string>> Commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }

private:
    int status_;
    // Guards commands_, because the old timers are stopped from another thread while the test
    // polls the list.
    std::mutex mutex_;
    std::vector<std::vector<std::string>> commands_;
};

class NotificationManagerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The planned dates in the tests follow from this moment: the coming midnight is 11 March,
        // so the first default reminder is due on 12 March.
        DateTime::SetNow(At(2026, 3, 10, 15));
    }
    void TearDown() override {
        // The fixed time is process-wide and would otherwise carry over into the next test.
        DateTime::SetNow(std::nullopt);
        ServicesTest::TearDown();
    }
    // A start of the game's services with these back ends (the stored schedule kept).
    void Start(int scheduleStatus, std::unique_ptr<services::CommandRunner> runner = nullptr,
               std::unique_ptr<services::Notifier> notifier = nullptr, std::string notifySend = "/usr/bin/notify-send") {
        // Resetting services and engine within one process stands in for quitting and launching
        // again.
        AdLogicManager::ResetServices();
        engine::Engine::Reset();
        auto fake = std::make_unique<FakeRunner>(scheduleStatus);
        // The raw pointer is taken before ownership moves to the manager, so the test can still
        // read what was recorded.
        runner_ = fake.get();
        auto log = std::make_unique<services::LogNotifier>();
        log_ = log.get();
        NotificationManager& n = NotificationManager::Instance();
        // With a runner from the caller the fake is not handed over and dies at the end of this
        // function, so the pointer to it must not stay.
        if (runner) runner_ = nullptr;
        n.SetRunner(runner ? std::move(runner) : std::move(fake), notifySend);
        if (notifier) log_ = nullptr;
        n.SetNotifier(notifier ? std::move(notifier) : std::move(log));
        // Both back ends must be in place by now: the launch itself may stop old timers or show a
        // missed reminder.
        StartServices();
        ASSERT_TRUE(FramesUntil([] { return !NotificationManager::Instance().Scheduled().empty(); }, 2));
    }
    static std::vector<std::string> Bodies(const services::LogNotifier& log) {
        std::vector<std::string> b;
        for (auto& [title, body] : log.shown) {
            EXPECT_EQ(title, "Spider Solitaire");
            b.push_back(body);
        }
        return b;
    }
    // Compares with the manager's own text list, as the schedule does not promise which text a
    // reminder gets.
    static bool IsReminderText(const std::string& text) {
        for (const std::string& t : NotificationManager::Instance().nofictionText)
            if (t == text) return true;
        return false;
    }
    // Not owned, and replaced at each Start(); null when the test supplied its own runner. The
    // same holds for log_ and the notifier.
    FakeRunner* runner_ = nullptr;
    services::LogNotifier* log_ = nullptr;
};

TEST_F(NotificationManagerTest, TheBuiltInTextsAreInTheGamesLanguage) {
    I18NManager::Instance().SetLanguage("German");
    // Restores the language in a destructor, so it also happens when a failed ASSERT leaves the
    // test early.
    struct English {  // the stored choice outlives the test
        ~English() { I18NManager::Instance().SetLanguage("English"); }
    } english;
    // The language is set before the launch, because the bodies are checked as they were stored in
    // the schedule.
    Start(0);
    std::vector<std::string> german;
    for (int i = 1; i <= 5; ++i) german.push_back(I18NManager::Instance().Localize("notify.reminder" + std::to_string(i)));
    // Pins one real translation, notify.reminder2 at index 1. Without it, a Localize that fell
    // back to another language could make both sides of the comparison below equally wrong.
    ASSERT_EQ(german[1], "Wir vermissen dich sehr. Komm bald wieder.");
    ASSERT_FALSE(NotificationManager::Instance().Scheduled().empty());
    for (const auto& r : NotificationManager::Instance().Scheduled())
        EXPECT_NE(std::find(german.begin(), german.end(), r.body), german.end()) << r.body;
}

TEST_F(NotificationManagerTest, ADueReminderIsShownWhileTheGameRunsAndTheRestGoToTimersAtClose) {
    LogCapture capture;
    Start(0);
    NotificationManager& n = NotificationManager::Instance();
    ASSERT_EQ(n.Scheduled().size(), 6u) << "the packaged configuration: one-time reminders at the default hours";
    EXPECT_EQ(n.Scheduled()[0].at, At(2026, 3, 12));
    for (const auto& r : n.Scheduled()) EXPECT_TRUE(IsReminderText(r.body)) << r.body;

    const std::string firstText = n.Scheduled()[0].body;
    // Exactly the due time, not a minute later: a reminder counts as due once the clock reaches
    // it.
    DateTime::SetNow(At(2026, 3, 12, 0, 0));
    // One second more than the interval between checks, so at least one check falls into these
    // frames.
    Frames(NotificationManager::CHECK_SECONDS + 1);
    EXPECT_EQ(Bodies(*log_), std::vector<std::string>{firstText});
    EXPECT_EQ(n.Scheduled().size(), 5u) << "a one-time reminder is shown once";
    EXPECT_TRUE(capture.Has("[Analytics] Notification Notification=OnNotificationsReceived"));
    EXPECT_TRUE(runner_->Commands().empty()) << "no timer while the game runs: it shows them itself";

    n.OnApplicationQuit();
    auto commands = runner_->Commands();
    ASSERT_EQ(commands.size(), 5u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i][0], "systemd-run");
        EXPECT_EQ(commands[i].back(), n.Scheduled()[i].body);
        // The fixed positions follow the argument list of ReminderTimers::ScheduleCommand: 4 is
        // the unit, 6 the calendar time, and the reminder's text comes last.
        EXPECT_EQ(commands[i][6], "--on-calendar=" + services::ReminderTimers::CalendarSpec(n.Scheduled()[i].at, false));
        EXPECT_EQ(commands[i][4], "--unit=" + n.Scheduled()[i].unit);
    }
    // Collected before the next launch, which replaces the schedule and with it the unit names.
    std::vector<std::string> units;
    for (const auto& r : n.Scheduled()) units.push_back(r.unit + ".timer");

    // The next start, after a reminder's time: its timer showed it, so the game
    // does not; the old timers are stopped and a fresh schedule made.
    DateTime::SetNow(At(2026, 3, 15, 9));
    Start(0);
    // The timers are stopped off the main thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits on the steady clock, which the fixed game time does not touch; the limit keeps a
    // missing command from hanging the test.
    while (runner_->Commands().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One command stops all five timers, including that of 14 March, whose time has already
    // passed.
    ASSERT_EQ(runner_->Commands().size(), 1u);
    std::vector<std::string> stop = runner_->Commands()[0];
    // The names begin after the five leading arguments systemctl, --user, --quiet, stop and --.
    EXPECT_EQ(std::vector<std::string>(stop.begin() + 5, stop.end()), units);
    EXPECT_TRUE(log_->shown.empty());
    EXPECT_EQ(NotificationManager::Instance().Scheduled().size(), 6u);
    // On 15 March the coming midnight is the 16th, and 24 hours on is the 17th: the new schedule
    // counts from this launch, not from the old one.
    EXPECT_EQ(NotificationManager::Instance().Scheduled()[0].at, At(2026, 3, 17));
}

TEST_F(NotificationManagerTest, WithoutASystemdUserManagerTheLatestMissedReminderIsShownAtTheNextStart) {
    LogCapture capture;
    // Status 1 makes each systemd-run fail, as on a desktop without a user manager.
    Start(1);
    NotificationManager::Instance().OnApplicationQuit();
    EXPECT_EQ(runner_->Commands().size(), 1u) << "after the first refusal nothing more is tried";
    std::size_t said = 0;
    // Adds one for each matching line, so the check below fails when the notice is missing and
    // also when it is repeated.
    for (const auto& [level, line] : capture.lines) said += line.find("no systemd user manager") != std::string::npos;
    EXPECT_EQ(said, 1u);
    // Read before the next launch overwrites the schedule; index 1 is the reminder of 14 March.
    const std::string secondText = NotificationManager::Instance().Scheduled()[1].body;

    // Closed past the second reminder's time: that one, once, at the start.
    DateTime::SetNow(At(2026, 3, 14, 8));
    // At 08:00 on 14 March the reminders of the 12th and the 14th were both missed, and only the
    // later one is shown.
    Start(1);
    EXPECT_EQ(Bodies(*log_), std::vector<std::string>{secondText});
    EXPECT_TRUE(runner_->Commands().empty()) << "no timer to stop";
    Frames(NotificationManager::CHECK_SECONDS + 1);
    EXPECT_EQ(log_->shown.size(), 1u) << "the fresh schedule starts from the coming midnight";
}

TEST_F(NotificationManagerTest, NothingFailsWithoutLibnotifyOrSystemd) {
    LogCapture capture;
    TempDir emptyPath("no-programs");
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", emptyPath.path.c_str(), 1);
    auto missingLibrary = services::LibnotifyNotifier::Open("Spider Solitaire", "libnotify-not-here.so.4");
    EXPECT_EQ(missingLibrary, nullptr);
    const std::string notifySend = services::ReminderTimers::FindProgram("notify-send");
    EXPECT_EQ(notifySend, "");
    // Uses the real process runner with an empty search path, so starting a program truly fails;
    // the notifier is still the log one, which leaves log_ readable.
    Start(0, std::make_unique<services::ProcessRunner>(), nullptr, notifySend);
    // A program that cannot be found gives -1 instead of an exception or a status of its own.
    EXPECT_EQ(services::ProcessRunner().Run({"systemd-run", "--user", "--version"}), -1);
    NotificationManager::Instance().OnApplicationQuit();
    DateTime::SetNow(At(2026, 3, 12, 12));
    Start(0, std::make_unique<services::ProcessRunner>(), nullptr, notifySend);
    // Restored before the last checks. The checks in between are EXPECTs, which do not leave the
    // test, so this line is reached even when one fails.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(log_->shown.size(), 1u) << "the reminder of the 12th, at the start";
    EXPECT_EQ(NotificationManager::Instance().Scheduled().size(), 6u);
    EXPECT_TRUE(capture.Has("[Notification] no libnotify: reminders are only logged"));
}

TEST_F(NotificationManagerTest, APlayerWithFewGamesGetsNoRemindersFromTheStartUp) {
    AdLogicManager::Instance().InitWithCmpCheck(true, true, false);
    ASSERT_TRUE(FramesUntil([] { return AdLogicManager::Instance().AdsStarted(); }, 2));
    // Runs on after the ads have started, so that a manager created a little late would still be
    // noticed.
    Frames(1);
    EXPECT_FALSE(NotificationManager::HasInstance());
}

// The game's own start-up, in the driver: reminders once two games were started.
TEST(NotificationManager, TheStartUpSchedulesRemindersOnceTwoGamesWereStarted) {
    // Both runs share this folder, so the second one finds the games that the first one started.
    TempDir game("notify-game");
    auto reminders = [&](const std::vector<std::string>& play) {
        std::vector<std::string> commands = play;
        commands.push_back("get Notification_Pending");
        auto answers = testing_support::RunCliAndKill({"--data", game.path}, commands, [] { return true; });
        // Fewer answers than commands means that the run broke off, and gives null. The reply is
        // JSON whose "text" holds the schedule as JSON again, hence the two parses; both report
        // bad input by a discarded value, not an exception.
        nlohmann::json a = answers.size() == commands.size() ? nlohmann::json::parse(answers.back(), nullptr, false)
                                                             : nlohmann::json();
        return a.is_object() && a["text"].is_string() ? nlohmann::json::parse(a["text"].get<std::string>(), nullptr, false)
                                                      : nlohmann::json();
    };
    EXPECT_TRUE(reminders({"start", "newgame 2", "newgame 2", "wait 3"}).is_null()) << "a new player gets none yet";
    // Starts no game of its own: the two from the first run are enough by now.
    nlohmann::json later = reminders({"start", "wait 3"});
    ASSERT_TRUE(later.is_array());
    EXPECT_EQ(later.size(), 6u);
    for (const auto& r : later) {
        EXPECT_EQ(r["title"], "Spider Solitaire");
        EXPECT_EQ(r["unit"], "") << "the driver never makes a system timer";
    }
}

}  // namespace
