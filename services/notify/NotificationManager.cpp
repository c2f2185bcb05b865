/*
 * Keeps one stored list of reminders and hands each to whatever can fire it: a check every
 * CHECK_SECONDS while the game runs, or a systemd timer once it quits. The first Init loads the
 * list, looks for a missed reminder, cancels everything and polls until AdConfig is ready; Plan
 * then turns the options into times and SendNotification stores each one. The unit of a reminder
 * tells who fires it: empty means the game, otherwise the timer of that name. Changes to the list
 * are saved, so that the next run can stop timers left by this one. Timers are cancelled in bulk
 * on cancelThread_, which is joined before timers_ is used again.
 */
#include "services/notify/NotificationManager.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "present/i18n/I18NManager.h"
#include "services/AdConfig.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/util/ServicesClock.h"

namespace {

const char* const TAG = "[Kiv.Notification] ";

// The window asks for desktop notifications; the driver and the tests never do.
struct DesktopChoice {
    static constexpr engine::World::Place kWorldPlace{"the notification back end", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 16};
    bool on = false;
};
// The flag lives in World apart from the manager, so UseDesktop can be called before the manager
// exists. Until then it reads false.
bool& DesktopChosen() { return engine::World::Get<DesktopChoice>().on; }

template <typename... Args>
void Debug(const Args&... args) {
    engine::Log::Debug(TAG, args...);
}

// Local date-times as seconds on a plain calendar count (no time zone: the
// system's timers read the same local time).
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last and spares the month formula a
    // leap test. 1970-01-01 becomes y 1969, era 4, yoe 369 and doy 306, and 584388 + 134685 + 92 -
    // 3 + 306 - 719468 gives 0.
    y -= m <= 2;
    // Integer division rounds towards zero, so 399 is taken off a negative year first: -1 falls in
    // era -1, not in era 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}
long long Stamp(const engine::DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}
engine::DateTime AddSeconds(const engine::DateTime& t, long long seconds) {
    long long s = t.hour * 3600LL + t.minute * 60 + t.second + seconds;
    // Rounds down, so that s ends between 0 and 86399 for a negative sum too: midnight plus -3600
    // gives day -1 and s 82800, which is 23:00 of the day before.
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    s -= days * 86400;
    engine::DateTime r = t.DateOnly().AddDays(static_cast<int>(days));
    r.hour = static_cast<int>(s / 3600);
    r.minute = static_cast<int>(s / 60 % 60);
    r.second = static_cast<int>(s % 60);
    return r;
}
std::string Text(const engine::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}
// Reads the form that Text writes. On failure t may already be partly overwritten, so the caller
// has to discard it, as Load does.
bool ParseText(const std::string& s, engine::DateTime& t) {
    return std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) == 6 &&
           t.IsValid();
}

// An item of the hour list as a whole number, blanks around it allowed.
bool ParseHour(std::string item, int& h) {
    const auto first = item.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
    // std::from_chars accepts a minus but no plus, so a leading plus is taken off before the call.
    if (!item.empty() && item[0] == '+') item.erase(0, 1);
    const char* end = item.data() + item.size();
    auto [p, ec] = std::from_chars(item.data(), end, h);
    // The whole item has to be used up: "12h" returns false, although h has already been set to 12
    // by then.
    return ec == std::errc() && p == end;
}
std::vector<std::string> Split(const std::string& list) {
    // An empty list gives no items, while "8,,9" gives an empty one in the middle, which ParseHour
    // refuses.
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) items.push_back(item);
    return items;
}

}  // namespace

NotificationManager& NotificationManager::Instance() {
    // The constructor is private and out of reach for std::make_unique, so this lambda, which has
    // the access of a member, calls new itself.
    return engine::World::Get<NotificationManager>([] { return std::unique_ptr<NotificationManager>(new NotificationManager()); });
}
bool NotificationManager::HasInstance() { return engine::World::Find<NotificationManager>() != nullptr; }
void NotificationManager::ResetInstance() { engine::World::Drop<NotificationManager>(); }
void NotificationManager::UseDesktop(bool on) { DesktopChosen() = on; }

NotificationManager::NotificationManager()
    : nofictionText{"There is new game mode unlocked, come to play!", "I miss you so much. Please come back.",
                    "Time to restart your daily challenge, good luck!", "Daily spin is ready! Good luck!",
                    "Got tired? Now is the time to relax!"} {}

NotificationManager::~NotificationManager() {
    // Destroying a thread that is still joinable ends the program, so it is joined first. The
    // clock's callbacks hold this and must not outlive it either.
    JoinCancel();
    if (checkTimer_) services::ServicesClock::Cancel(checkTimer_);
    if (configTimer_) services::ServicesClock::Cancel(configTimer_);
}

// ---- back ends ----

void NotificationManager::SetNotifier(std::unique_ptr<services::Notifier> notifier) { notifier_ = std::move(notifier); }

void NotificationManager::SetRunner(std::unique_ptr<services::CommandRunner> runner, std::string notifySend) {
    // The order matters: the cancel thread uses timers_, and timers_ holds a reference to the
    // runner. So the thread ends first, then timers_ goes, and only then is the old runner
    // replaced. Timers() builds a new object on its next call.
    JoinCancel();
    timers_.reset();
    runner_ = std::move(runner);
    notifySend_ = std::move(notifySend);
}

// The back end is chosen at the first call and then kept, so UseDesktop or SetNotifier has to come
// before that for its choice to count from the start. Open returns null when the library cannot be
// loaded, and the log takes over.
services::Notifier& NotificationManager::Notifier() {
    if (!notifier_) {
        if (DesktopChosen() && !std::getenv("SPIDER_NO_NOTIFY")) notifier_ = services::LibnotifyNotifier::Open(TITLE);
        if (!notifier_) notifier_ = std::make_unique<services::LogNotifier>();
    }
    return *notifier_;
}

// Built at first use from the runner of SetRunner, if there is one. Without the desktop choice
// notifySend_ stays empty, so Available() is false and nothing is scheduled. The object keeps a
// reference to *runner_, which therefore has to outlive it.
services::ReminderTimers& NotificationManager::Timers() {
    if (!timers_) {
        if (!runner_) {
            if (DesktopChosen() && !std::getenv("SPIDER_NO_NOTIFY")) {
                runner_ = std::make_unique<services::ProcessRunner>();
                notifySend_ = services::ReminderTimers::FindProgram("notify-send");
                if (notifySend_.empty()) engine::Log::Info(TAG, "no notify-send: reminders wait for the game's next start");
            } else {
                runner_ = std::make_unique<services::NoRunner>();
            }
        }
        timers_ = std::make_unique<services::ReminderTimers>(*runner_, notifySend_);
    }
    return *timers_;
}

// Has to run before timers_ or runner_ is replaced and before cancelThread_ is assigned again,
// since assigning to a joinable std::thread calls std::terminate.
void NotificationManager::JoinCancel() {
    if (cancelThread_.joinable()) cancelThread_.join();
}

// ---- the stored schedule ----

void NotificationManager::Load() {
    scheduled_.clear();
    // With exceptions turned off, text that is not JSON parses to a discarded value. That is no
    // array, so it counts as an empty schedule.
    nlohmann::json list = nlohmann::json::parse(engine::PlayerPrefs::GetString(PENDING_KEY, "[]"), nullptr, false);
    if (!list.is_array()) return;
    for (const auto& j : list) {
        if (!j.is_object()) continue;
        Reminder r;
        // An entry without a readable time can never fall due, so it is left out.
        if (!ParseText(j.value("at", ""), r.at)) continue;
        r.id = j.value("id", 0);
        r.title = j.value("title", "");
        r.body = j.value("body", "");
        r.daily = j.value("daily", false);
        r.unit = j.value("unit", "");
        scheduled_.push_back(std::move(r));
        // New ids start above every loaded one, because CancelScheduledNotifications stops at the
        // first match and relies on ids being unique.
        if (scheduled_.back().id >= nextId_) nextId_ = scheduled_.back().id + 1;
    }
}

// Rewrites the whole list each time. The unit names are the part the next run cannot do without:
// they are its only way to find and stop the timers.
void NotificationManager::Save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Reminder& r : scheduled_)
        list.push_back({{"id", r.id}, {"title", r.title}, {"body", r.body}, {"at", Text(r.at)}, {"daily", r.daily},
                        {"unit", r.unit}});
    engine::PlayerPrefs::SetString(PENDING_KEY, list.dump());
    engine::PlayerPrefs::Save();
}

// ---- start-up and scheduling ----

void NotificationManager::Init(NotificationSettingCallback settings) {
    // Set before StartUp, which asks this callback through IsNtfOn whether to schedule at all.
    ntfSetting_ = std::move(settings);
    if (!inited_) {
        // What the last run left: shown now if it fell due with nothing to show it.
        inited_ = true;
        // Has to come before CancelAllScheduledNotifications below: the loaded unit names tell it
        // which timers to stop, and it then saves an empty list over the stored one. A later Init
        // skips the loading but still cancels and schedules afresh.
        Load();
        ShowMissedReminder();
    }
    CancelAllScheduledNotifications();
    Debug("Init...NotificationManager Ready");
    StartUp();
}

// Picks at most one reminder, the latest that is due, so a long absence does not bring a pile of
// them. Those with a unit are passed over, as their timer was in charge of showing them.
void NotificationManager::ShowMissedReminder() {
    const long long now = Stamp(engine::DateTime::Now());
    const Reminder* latest = nullptr;
    for (const Reminder& r : scheduled_)
        if (r.unit.empty() && Stamp(r.at) <= now && (!latest || Stamp(r.at) > Stamp(latest->at))) latest = &r;
    if (latest) ShowNow(*latest);
}

void NotificationManager::StartUp() {
    // A desktop asks nobody before showing a notification.
    Debug("Permission result: ", "Granted");
    if (IsNtfOn()) ScheduleWhenConfigReady();
}

void NotificationManager::ScheduleWhenConfigReady() {
    // Drops a poll that is still pending, so that two quick calls do not schedule the set twice.
    if (configTimer_) services::ServicesClock::Cancel(configTimer_);
    // A frame first, then every tenth of a second until the configuration is there.
    configTimer_ = services::ServicesClock::After(0, [this] { PollConfig(); });
}

void NotificationManager::PollConfig() {
    // The timer that called this has fired, so its id is cleared before anything could try to
    // cancel it.
    configTimer_ = 0;
    if (AdConfig::Instance().ready) return ScheduleFromConfig();
    configTimer_ = services::ServicesClock::After(0.1, [this] { PollConfig(); });
}

std::vector<NotificationManager::Planned> NotificationManager::Plan(int exe, const std::string& timespan,
                                                                    const engine::DateTime& now,
                                                                    const std::string& defaultHours) {
    std::vector<Planned> out;
    // Hours count from the coming midnight, not from now. At 15:00 on the 10th, hour 24 means
    // 00:00 on the 12th.
    const engine::DateTime midnight = now.DateOnly().AddDays(1);
    if (exe == 1) {
        for (const std::string& item : Split(timespan.empty() ? defaultHours : timespan)) {
            int h = 0;
            // One-time hours may exceed 24 and reach days ahead: 72 is three days after the coming
            // midnight. An item that is no number is skipped.
            if (ParseHour(item, h)) out.push_back({AddSeconds(midnight, h * 3600LL), false});
        }
    } else if (exe == 2) {
        if (timespan.empty()) return {{midnight, true}};
        int previous = 0;
        for (const std::string& item : Split(timespan)) {
            int h = 18;
            // Set again because ParseHour may have changed h before it failed, as with "12h".
            if (!ParseHour(item, h)) h = 18;
            if (h >= 24) h = 0;
            // Drops a repeat directly after its like: "9,9,x,18" gives 9 once, then x falls back
            // to 18, and the real 18 is skipped as a repeat. Repeats further apart both stay.
            if (h == previous) continue;
            previous = h;
            out.push_back({AddSeconds(midnight, h * 3600LL), true});
        }
    } else if (exe == 9999) {
        for (int minutes : {2, 8}) out.push_back({AddSeconds(now, minutes * 60LL), false});
    }
    return out;
}

void NotificationManager::ScheduleFromConfig() {
    const auto opts = AdConfig::Instance().GetOpts("notification");
    const int exe = AdConfig::GetOptAsInt(opts, "exe", 1);
    const std::string timespan = AdConfig::GetOptAsString(opts, "timespan", "");
    const engine::DateTime now = engine::DateTime::Now();
    if (exe == 1) Debug("SetOneTimeNotification timeSpan:", timespan.empty() ? notificationStr : timespan);
    else if (exe == 2) Debug("SetRepeatNotification timeSpan:", timespan);
    else if (exe == 9999) Debug("TestSetOneTimeNotification timeSpan:", "2,8");
    // Plan is a pure function of its arguments, so times already past are dealt with here: a
    // one-time reminder is dropped, and a daily one moves on by whole days until it lies ahead.
    for (const Planned& p : Plan(exe, timespan, now, notificationStr)) {
        // A time already gone (a negative hour) would only be shown at once.
        if (!p.daily && Stamp(p.at) <= Stamp(now)) continue;
        engine::DateTime at = p.at;
        while (p.daily && Stamp(at) <= Stamp(now)) at = at.AddDays(1);
        if (exe == 2 && timespan.empty()) Debug("SetOneTimeNotification dt:", Text(at));
        // The text is drawn anew for each reminder, so those of one set can differ.
        SendNotification(TITLE, GetNofictionText(), at, p.daily);
    }
}

// ---- the interface ----

bool NotificationManager::IsNtfOn() const { return !ntfSetting_ || ntfSetting_().on; }

void NotificationManager::SetNotificationsEnabled(bool enabled) {
    Debug("NotificationManager SetNotificationsEnabled : ", enabled);
    // Done for both values: turning off leaves nothing behind, and turning on starts from an empty
    // list instead of adding to the old one.
    CancelAllScheduledNotifications();
    if (enabled) ScheduleWhenConfigReady();
}

// An unknown id changes nothing. Unlike the bulk cancel, this one waits for the timer command on
// the calling thread.
void NotificationManager::CancelScheduledNotifications(int id) {
    for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
        if (it->id != id) continue;
        if (!it->unit.empty()) {
            JoinCancel();
            Timers().Cancel({it->unit});
        }
        scheduled_.erase(it);
        Save();
        return;
    }
}

void NotificationManager::CancelAllScheduledNotifications() {
    if (configTimer_) services::ServicesClock::Cancel(configTimer_);
    if (checkTimer_) services::ServicesClock::Cancel(checkTimer_);
    configTimer_ = checkTimer_ = 0;
    std::vector<std::string> units;
    for (const Reminder& r : scheduled_)
        if (!r.unit.empty()) units.push_back(r.unit);
    if (!units.empty()) {
        // Stopping the system's timers takes a process or two: never on a frame.
        JoinCancel();
        // Timers() may create the object, so it is called here and not on the thread. The thread
        // gets a reference to it and its own copy of the names, which lets scheduled_ be cleared
        // at once.
        services::ReminderTimers& timers = Timers();
        cancelThread_ = std::thread([&timers, units] { timers.Cancel(units); });
    }
    scheduled_.clear();
    Notifier().CloseAll();
    Save();
}

int NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                          const engine::DateTime& deliveryTime, bool reschedule) {
    Debug("SendNotification title:", title, ",body:", body, ",deliveryTime:", Text(deliveryTime),
          ",reschedule:", reschedule);
    Reminder r;
    // The counter is not reset when the list is cleared, so an id is not handed out twice in one
    // run.
    r.id = nextId_++;
    r.title = title;
    r.body = body;
    r.at = deliveryTime;
    r.daily = reschedule;
    scheduled_.push_back(r);
    Save();
    // One pending check serves the whole list. A delivery time already past is accepted and shown
    // at the next check.
    if (!checkTimer_) {
        checkTimer_ = services::ServicesClock::After(CHECK_SECONDS, [this] {
            checkTimer_ = 0;
            CheckDue();
        });
    }
    return r.id;
}

std::string NotificationManager::GetNofictionText() {
    std::string text;
    // A text from the settings wins. Otherwise a built-in one is drawn at random, and the result
    // is empty only if there are none.
    if (ntfSetting_) text = ntfSetting_().nofictionText;
    if (text.empty() && !nofictionText.empty()) {
        static std::mt19937 pick{std::random_device{}()};
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, nofictionText.size() - 1)(pick);
        text = nofictionText[i];
        // The built-in texts are read in the game's language where the table has them.
        if (I18NManager::HasInstance()) {
            // The table counts from 1, so index 0 looks up "notify.reminder1". The order of
            // nofictionText must therefore match the table's keys.
            std::string local = I18NManager::Instance().Localize("notify.reminder" + std::to_string(i + 1));
            if (!local.empty()) text = std::move(local);
        }
    }
    Debug("GetNofictionText:", text);
    return text;
}

void NotificationManager::ShowNow(const Reminder& r) {
    Debug("OnNotificationsReceived id:", r.id, " title:", r.title, ", text:", r.body);
    Notifier().Show(r.title, r.body);
    AnalyticsManager::Instance().OnEvent("Notification", std::string("OnNotificationsReceived"),
                                         AnalyticsAbstract::Mode::Undefine);
}

void NotificationManager::CheckDue() {
    const engine::DateTime now = engine::DateTime::Now();
    bool changed = false;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        // Anything at or before now is due. The iterator moves on only for entries that stay,
        // since erase already returns the next one.
        if (Stamp(it->at) > Stamp(now)) {
            ++it;
            continue;
        }
        ShowNow(*it);
        changed = true;
        if (!it->daily) {
            it = scheduled_.erase(it);
            continue;
        }
        // Once a day: the next time still to come (a day or more asleep shows one).
        while (Stamp(it->at) <= Stamp(now)) it->at = it->at.AddDays(1);
        ++it;
    }
    // Saved only after a change, so the regular checks do not write the preferences each time.
    if (changed) Save();
    if (!scheduled_.empty())
        checkTimer_ = services::ServicesClock::After(CHECK_SECONDS, [this] {
            checkTimer_ = 0;
            CheckDue();
        });
}

void NotificationManager::OnApplicationPause(bool paused) {
    Debug("Notification OnApplicationPause:", paused);
    // Back in front after a while: what fell due meanwhile is shown now.
    if (!paused && inited_) CheckDue();
}

void NotificationManager::OnApplicationQuit() {
    // A cancel still under way uses the same timers object, so it has to finish before new timers
    // are made.
    JoinCancel();
    if (checkTimer_) services::ServicesClock::Cancel(checkTimer_);
    if (configTimer_) services::ServicesClock::Cancel(configTimer_);
    checkTimer_ = configTimer_ = 0;
    if (scheduled_.empty()) return;
    const engine::DateTime now = engine::DateTime::Now();
    services::ReminderTimers& timers = Timers();
    // The moment of closing is part of the unit name, because ids alone could repeat from one run
    // to the next and clash with a timer that still exists.
    const std::string run = std::to_string(Stamp(now));
    for (Reminder& r : scheduled_) {
        // Skips what has a timer already and what is past due. After one failed Schedule,
        // Available() turns false and the rest keep an empty unit, which leaves them to
        // ShowMissedReminder at the next start.
        if (!r.unit.empty() || Stamp(r.at) <= Stamp(now) || !timers.Available()) continue;
        const std::string unit = std::string(services::ReminderTimers::kUnitPrefix) + run + "-" + std::to_string(r.id);
        if (timers.Schedule(unit, r.at, r.daily, r.title, r.body)) r.unit = unit;
    }
    // Stores the new unit names. Without this the next start could not stop these timers and would
    // take their reminders for missed ones.
    Save();
}
