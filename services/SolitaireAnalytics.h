// The game's analytics: level start, replay and completion with their
// level keys, the screens' setting events, and the player's milestones
// (first game, completed games, login on day N), each sent once per install.
#pragma once

#include <string>

struct AdImpression;

// Stateless class: what it remembers (sent once, the first-player flag) lives in the world.
class SolitaireAnalytics {
public:
    static void Init();
    static void LevelStart(int levelCode, int gameType);
    static void LevelReplay(int levelCode, int gameType);
    static void LevelComplete(int levelCode, int gameType);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& value);
    static void OnApplicationPause(bool paused);
    // An advertisement shown: its revenue to attribution, and "ad_impression" to analytics.
    static void SendEventRevenuePaidEvent(const std::string& adUnitId, const AdImpression& adInfo);

    // "MainLevel_01" / "DailyLevel_02" and "L00007".
    static std::string GroupKey(int levelCode, int gameType);
    static std::string IndexKey(int levelCode);
    // Day-login milestone for `days` whole days since the first game ("" for none).
    static std::string DayLoginEvent(int days);
    static void ResetForTests();
};
