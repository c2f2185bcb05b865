// Reminder notifications that bring the player back. At every start what
// was scheduled before is cleared and the remotely configured set is
// scheduled again from the coming midnight: one-time reminders some hours
// later, or daily ones at given hours. While the game runs a reminder that
// falls due is shown on the desktop; when the game closes, the reminders to
// come go to systemd user timers, and a reminder that fell due while the
// game was closed with no timer to show it is shown at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/World.h"
#include "services/notify/DesktopNotifier.h"
#include "services/notify/ReminderTimers.h"

struct KivNotificationSetting {
    bool on = true;
    std::string nofictionText;  // a reminder text of the game's; empty: the built-in texts
};
using NotificationSettingCallback = std::function<KivNotificationSetting()>;

class NotificationManager {
public:
    static constexpr engine::World::Place kWorldPlace{"NotificationManager", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 16};
    static constexpr const char* DEFAULT_HOURS = "24,72,120,360,480,600";
    static constexpr const char* PENDING_KEY = "Notification_Pending";
    static constexpr const char* TITLE = "Spider Solitaire";
    static constexpr double CHECK_SECONDS = 30;  // how often a running game looks for due reminders

    static NotificationManager& Instance();
    static bool HasInstance();
    static void ResetInstance();
    // The window's choice: libnotify and systemd timers from now on (unless
    // SPIDER_NO_NOTIFY is set). Everything else only logs and schedules nothing.
    static void UseDesktop(bool on);

    std::vector<std::string> nofictionText;
    std::string notificationStr = DEFAULT_HOURS;

    void Init(NotificationSettingCallback settings);
    bool IsNtfOn() const;
    void SetNotificationsEnabled(bool enabled);
    void CancelScheduledNotifications(int id);
    void CancelAllScheduledNotifications();
    int SendNotification(const std::string& title, const std::string& body, const engine::DateTime& deliveryTime,
                         bool reschedule);
    std::string GetNofictionText();
    void OnApplicationPause(bool paused);
    // The game closes: the reminders to come are handed to the system's timers.
    void OnApplicationQuit();

    struct Reminder {
        int id = 0;
        std::string title, body;
        engine::DateTime at;
        bool daily = false;
        std::string unit;  // its systemd timer; empty while the game itself shows it
    };
    const std::vector<Reminder>& Scheduled() const { return scheduled_; }

    // The reminders of the configuration "exe" and "timespan" for a start at `now`.
    struct Planned {
        engine::DateTime at;
        bool daily = false;
        bool operator==(const Planned&) const = default;
    };
    static std::vector<Planned> Plan(int exe, const std::string& timespan, const engine::DateTime& now,
                                     const std::string& defaultHours = DEFAULT_HOURS);

    // The back ends (tests): where a shown reminder goes, and what runs the timer commands.
    void SetNotifier(std::unique_ptr<services::Notifier> notifier);
    void SetRunner(std::unique_ptr<services::CommandRunner> runner, std::string notifySend);
    services::Notifier& Notifier();

    ~NotificationManager();

private:
    NotificationManager();
    void StartUp();
    void ScheduleWhenConfigReady();
    void PollConfig();
    void ScheduleFromConfig();
    void CheckDue();
    void ShowNow(const Reminder& r);
    void ShowMissedReminder();
    void Load();
    void Save() const;
    void JoinCancel();
    services::ReminderTimers& Timers();

    NotificationSettingCallback ntfSetting_;
    std::vector<Reminder> scheduled_;
    int nextId_ = 1;
    bool inited_ = false;
    std::uint64_t checkTimer_ = 0;
    std::uint64_t configTimer_ = 0;
    std::unique_ptr<services::Notifier> notifier_;
    std::unique_ptr<services::CommandRunner> runner_;
    std::unique_ptr<services::ReminderTimers> timers_;
    std::string notifySend_;
    std::thread cancelThread_;
};
