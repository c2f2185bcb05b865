#include "player/SuitStatistics.h"

#include <cstdint>
#include <locale>

#include "player/PlayerJson.h"

std::string SuitStatistics::WinRateText() const {
    if (gamePlayed <= 0) return "0%";
    // Tenths of a percent, rounded half up, in exact integer arithmetic.
    const std::int64_t played = gamePlayed;
    const std::int64_t tenths = (static_cast<std::int64_t>(gameWin) * 2000 + played) / (2 * played);
    const char point = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + point + std::to_string(magnitude % 10) + "%";
}

nlohmann::ordered_json SuitStatistics::ToJson() const {
    nlohmann::ordered_json j;
    j["difficulty"] = difficulty;
    j["gamePlayed"] = gamePlayed;
    j["gameWin"] = gameWin;
    j["winningStreak"] = winningStreak;
    j["lastGameResult"] = lastGameResult;
    j["bestSteps"] = bestSteps;
    j["bestScore"] = bestScore;
    j["bestTime"] = bestTime;
    j["totalScore"] = totalScore;
    return j;
}

std::optional<SuitStatistics> SuitStatistics::FromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    SuitStatistics s;
    using namespace PlayerJson;
    bool ok = ReadInt(value, "difficulty", s.difficulty) && ReadInt(value, "gamePlayed", s.gamePlayed) &&
              ReadInt(value, "gameWin", s.gameWin) && ReadInt(value, "winningStreak", s.winningStreak) &&
              ReadBool(value, "lastGameResult", s.lastGameResult) && ReadInt(value, "bestSteps", s.bestSteps) &&
              ReadInt(value, "bestScore", s.bestScore) && ReadInt(value, "bestTime", s.bestTime) &&
              ReadInt(value, "totalScore", s.totalScore);
    if (!ok) return std::nullopt;
    return s;
}
