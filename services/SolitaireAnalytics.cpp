/*
 * Turns level starts, replays, completions, paid advertisements and returns to the app into
 * analytics and attribution events. Init comes first: it registers the message listeners and works
 * out the first-player flag that LevelStart relies on. The first start sets a stored flag and
 * time, and completions are counted and login days measured from these. Milestone flags live in
 * PlayerPrefs, while the listener ids and the first-player flag live in State.
 */
#include "services/SolitaireAnalytics.h"

#include <cstdio>
#include <ctime>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/PlayerPrefs.h"
#include "player/MyOrientation.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "services/AdLogicManager.h"
#include "services/ads/AdImpression.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/KivAdjust.h"

namespace {

// Declared ahead because State's place takes its address, while its body needs the complete State.
void LeaveMessenger();
struct State {
    static constexpr engine::World::Place kWorldPlace{"SolitaireAnalytics", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 15, engine::World::Life::Dropped,
                                                      &LeaveMessenger};
    bool inited = false;
    bool isFirstPlayer = false;
    services::Messenger::Id initListener = 0;
    services::Messenger::Id paidListener = 0;
};
State& S() { return engine::World::Get<State>(); }
// Uses Find, not Get, so that leaving does not create a fresh State. An id of 0 means that the
// listener was never added.
void LeaveMessenger() {
    State* s = engine::World::Find<State>();
    if (s && s->initListener) services::Messenger::RemoveListener(AnalyticsManager::MESSAGE_ANALYTICS_INIT, s->initListener);
    if (s && s->paidListener) services::Messenger::RemoveListener(AdImpression::MESSAGE_PAID, s->paidListener);
    KivAdjust::Reset();
}

// Flags are stored as integers, and only exactly 1 reads as true.
bool GetBool(const char* key, bool def) { return engine::PlayerPrefs::GetInt(key, def ? 1 : 0) == 1; }
void SaveBool(const char* key, bool v) {
    engine::PlayerPrefs::SetInt(key, v ? 1 : 0);
    engine::PlayerPrefs::Save();
}

// A milestone goes out once per install.
void Milestone(const std::string& name) {
    if (GetBool(name.c_str(), false)) return;
    // The event name is also the storage key. The flag is committed before the event goes out, so
    // a crash in between loses the event instead of sending it twice.
    SaveBool(name.c_str(), true);
    AnalyticsManager::Instance().OnEvent(name);
}

long long NowSeconds() {
    const engine::DateTime t = engine::DateTime::Now();
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value lets mktime work out whether daylight saving applies to this local time.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

std::string Suffix(const char* prefix) {
    // Every orientation other than Portrait counts as landscape.
    const bool landscape = SettingManager::Instance().GetScreenOrientation() != MyOrientation::Portrait;
    return std::string(prefix) + (landscape ? "_landscape" : "_portrait");
}

bool LogFirstGameStart() {
    if (GetBool("First_Game_Start", false)) return false;
    SaveBool("First_Game_Start", true);
    AnalyticsManager::Instance().OnEvent("First_Game_Start");
    // This time is the starting point for the day-login milestones. It is written once, as the
    // flag above turns away later calls.
    engine::PlayerPrefs::SetString("FirstGameLogin", std::to_string(NowSeconds()));
    engine::PlayerPrefs::Save();
    return true;
}

int LogEventGameComplete() {
    int n = engine::PlayerPrefs::GetInt("LastGameComplete", 0);
    // Without a recorded first start the stored count is returned unchanged, so players who had
    // play time before the first Init are not counted.
    if (!GetBool("First_Game_Start", false)) return n;
    ++n;
    engine::Log::Debug("[Kiv] SaveGameCompleteTimes : ", n);
    engine::PlayerPrefs::SetInt("LastGameComplete", n);
    engine::PlayerPrefs::Save();
    // The first completion has its own name; the tenth gives "Game_Complete_10", and the fourth
    // gives nothing.
    if (n == 1) Milestone("First_Game_Complete");
    else if (n == 2 || n == 3 || n == 5 || n == 10 || n == 15 || n == 20 || n == 30)
        Milestone("Game_Complete_" + std::to_string(n));
    return n;
}

void LogEventDayLogin() {
    const std::string stored = engine::PlayerPrefs::GetString("FirstGameLogin", "");
    char* end = nullptr;
    long long first = std::strtoll(stored.c_str(), &end, 10);
    // A missing or malformed time is replaced by now, which makes the difference 0 days and sends
    // no milestone.
    if (stored.empty() || *end) first = NowSeconds();
    std::time_t f = static_cast<std::time_t>(first), n = static_cast<std::time_t>(NowSeconds());
    std::tm a{}, b{};
    localtime_r(&f, &a);
    localtime_r(&n, &b);
    // Numbers the local calendar date by treating its noon as UTC, so hours and daylight-saving
    // shifts drop out. A first game at 23:50 and a login at 00:10 the next day are 1 day apart.
    auto dayNumber = [](const std::tm& t) {
        std::tm d{};
        d.tm_year = t.tm_year, d.tm_mon = t.tm_mon, d.tm_mday = t.tm_mday, d.tm_hour = 12;
        return static_cast<long long>(timegm(&d) / 86400);
    };
    const int days = static_cast<int>(dayNumber(b) - dayNumber(a));
    const std::string event = SolitaireAnalytics::DayLoginEvent(days);
    if (!event.empty()) Milestone(event);
}

}  // namespace

// Days 1 to 5 each have their own event, so 1 gives "day2_login". Later days fall into ranges: a
// player away on day 6 who returns on day 9 still gets "day7_login", and Milestone drops repeats
// within a range.
std::string SolitaireAnalytics::DayLoginEvent(int d) {
    if (d <= 0) return {};
    if (d <= 5) return "day" + std::to_string(d + 1) + "_login";
    if (d <= 12) return "day7_login";
    if (d <= 28) return "day14_login";
    if (d <= 58) return "day30_login";
    if (d <= 88) return "day60_login";
    return "day90_login";
}

std::string SolitaireAnalytics::GroupKey(int levelCode, int gameType) {
    const int g = levelCode < 501 ? 1 : levelCode / 500 + 1;
    char buf[32];
    // Only gameType 1 is named daily; any other value is named main. The number is padded to two
    // digits but not cut, so group 100 prints all three.
    std::snprintf(buf, sizeof buf, gameType == 1 ? "DailyLevel_%02d" : "MainLevel_%02d", g);
    return buf;
}

std::string SolitaireAnalytics::IndexKey(int levelCode) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "L%05d", levelCode);
    return buf;
}

void SolitaireAnalytics::SendEventRevenuePaidEvent(const std::string& adUnitId, const AdImpression& adInfo) {
    // Attribution hears of the revenue before the readiness check, so it is told even when
    // "ad_impression" is dropped because analytics is not ready.
    KivAdjust::TrackImpressionDataMax(adInfo.revenue, adInfo.networkName, adInfo.adFormat, adInfo.placement);
    AnalyticsManager& a = AnalyticsManager::Instance();
    if (!a.isReady()) return;
    char value[32];
    std::snprintf(value, sizeof value, "%.6f", adInfo.revenue);
    engine::Log::Debug("[Kiv] SendEventRevenuePaidEvent NetworkName:", adInfo.networkName, ",AdFormat:", adInfo.adFormat,
                       ",adUnitId:", adUnitId, ",ParameterValue:", value);
    a.OnEvent("ad_impression", AnalyticsManager::Params{{"ad_platform", "max"},
                                                        {"ad_source", adInfo.networkName},
                                                        {"ad_format", adInfo.adFormat},
                                                        {"ad_unit_name", adUnitId},
                                                        {"currency", "USD"},
                                                        {"value", value}});
}

void SolitaireAnalytics::Init() {
    // A second call would add both listeners again and overwrite the ids needed to remove the
    // first pair.
    if (S().inited) return;
    S().inited = true;
    KivAdjust::Init(0);
    S().paidListener = services::Messenger::AddListener<std::string, AdImpression>(
        AdImpression::MESSAGE_PAID, std::function<void(std::string, AdImpression)>([](std::string unit, AdImpression info) {
            SendEventRevenuePaidEvent(unit, info);
        }));
    S().isFirstPlayer = GetBool("IsFirstPlayer", true);
    // Recorded play time means that this is no longer a first player. The answer is saved, so it
    // holds on later launches.
    if (S().isFirstPlayer && PlayerManager::Instance().PlayTime() > 0) {
        S().isFirstPlayer = false;
        SaveBool("IsFirstPlayer", false);
    }
    engine::Log::Debug("[Kiv] isFirstPlayer : ", S().isFirstPlayer);
    // Added before InitAnalytics is called below, so that an init message sent during that call is
    // heard.
    S().initListener = services::Messenger::AddListener<>(AnalyticsManager::MESSAGE_ANALYTICS_INIT, std::function<void()>([] {
        if (AnalyticsManager::Instance().isReady()) LogEventDayLogin();
    }));
    // The back-ends start with the game's analytics, so no event waits in memory.
    AdLogicManager::Instance().InitAnalytics();
}

void SolitaireAnalytics::LevelStart(int levelCode, int gameType) {
    AnalyticsManager& a = AnalyticsManager::Instance();
    a.OnEvent("Level_Start");
    a.StartLevel(GroupKey(levelCode, gameType), IndexKey(levelCode));
    // LogFirstGameStart is true only on the call that records the first start, so attribution gets
    // its event together with the milestone.
    if (S().isFirstPlayer && LogFirstGameStart()) KivAdjust::TrackEvent(KivAdjustKey::first_game_start);
    a.OnEvent(Suffix("start"));
}

void SolitaireAnalytics::LevelReplay(int levelCode, int gameType) {
    AnalyticsManager& a = AnalyticsManager::Instance();
    a.OnEvent("Level_Replay");
    // A replay closes the running attempt as a failed level under the same keys that LevelStart
    // used.
    a.FailLevel(GroupKey(levelCode, gameType), IndexKey(levelCode));
    a.OnEvent(Suffix("replay"));
}

void SolitaireAnalytics::LevelComplete(int levelCode, int gameType) {
    AnalyticsManager& a = AnalyticsManager::Instance();
    a.OnEvent("Level_Complete");
    a.FinishLevel(GroupKey(levelCode, gameType), IndexKey(levelCode));
    const int n = LogEventGameComplete();
    // These counts differ from the milestone list: 50 and 100 go to attribution only, while 2, 15
    // and 30 go to analytics only.
    const std::pair<int, const char*> tokens[] = {{1, KivAdjustKey::first_game_complete}, {3, KivAdjustKey::game_complete_3},
                                                  {5, KivAdjustKey::game_complete_5},     {10, KivAdjustKey::game_complete_10},
                                                  {20, KivAdjustKey::game_complete_20},   {50, KivAdjustKey::game_complete_50},
                                                  {100, KivAdjustKey::game_complete_100}};
    for (const auto& [count, token] : tokens)
        if (n == count) KivAdjust::TrackEvent(token);
    a.OnEvent(Suffix("complete"));
}

void SolitaireAnalytics::LogEvent(const std::string& name) {
    // With no value given, the name doubles as the value.
    AnalyticsManager::Instance().OnEvent(name, name, AnalyticsAbstract::Mode::Undefine);
}

void SolitaireAnalytics::LogEvent(const std::string& name, const std::string& value) {
    AnalyticsManager::Instance().OnEvent(name, value, AnalyticsAbstract::Mode::Undefine);
}

void SolitaireAnalytics::OnApplicationPause(bool paused) {
    AnalyticsManager::Instance().OnApplicationPause(paused);
    // The app may come back on a later day without a restart, so the login day is checked here as
    // well as after analytics starts.
    if (!paused && AnalyticsManager::Instance().isReady()) LogEventDayLogin();
}

// Drops only the state in memory. The milestone flags and counts in PlayerPrefs stay, so
// milestones already sent are not repeated.
void SolitaireAnalytics::ResetForTests() { engine::World::Drop<State>(); }
