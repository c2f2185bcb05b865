// Analytics events of the game. Without an analytics service they go to the
// log. Stateless.
#pragma once

#include <string>

class SolitaireAnalytics {
public:
    static void Init();
    static void LevelStart(int levelCode, int gameType);
    static void LevelReplay(int levelCode, int gameType);
    static void LevelComplete(int levelCode, int gameType);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& value);
};
