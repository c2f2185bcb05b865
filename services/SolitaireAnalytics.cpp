#include "services/SolitaireAnalytics.h"

#include "engine/core/Log.h"

void SolitaireAnalytics::Init() { engine::Log::Debug("[Analytics] init"); }
void SolitaireAnalytics::LevelStart(int levelCode, int gameType) {
    engine::Log::Info("[Analytics] level_start code=", levelCode, " type=", gameType);
}
void SolitaireAnalytics::LevelReplay(int levelCode, int gameType) {
    engine::Log::Info("[Analytics] level_replay code=", levelCode, " type=", gameType);
}
void SolitaireAnalytics::LevelComplete(int levelCode, int gameType) {
    engine::Log::Info("[Analytics] level_complete code=", levelCode, " type=", gameType);
}
void SolitaireAnalytics::LogEvent(const std::string& name) { engine::Log::Info("[Analytics] ", name); }
void SolitaireAnalytics::LogEvent(const std::string& name, const std::string& value) {
    engine::Log::Info("[Analytics] ", name, " ", value);
}
