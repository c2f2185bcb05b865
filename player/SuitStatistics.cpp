/*
 * Turns one difficulty's counters into a win rate text and into JSON and back. Writing and reading
 * share one field table, so a member added to the struct is only kept once it is listed there too.
 */
#include "player/SuitStatistics.h"

#include <cstdint>
#include <locale>

#include "player/PlayerJson.h"

std::string SuitStatistics::WinRateText() const {
    if (gamePlayed <= 0) return "0%";
    // Tenths of a percent, rounded half up, in exact integer arithmetic.
    const std::int64_t played = gamePlayed;
    // Adding half the divisor before dividing rounds to the nearest tenth: 1 win in 3 gives 2003 /
    // 6 = 333, shown as 33.3%. The 64-bit product cannot overflow for any int count.
    const std::int64_t tenths = (static_cast<std::int64_t>(gameWin) * 2000 + played) / (2 * played);
    const char point = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    // The sign is written apart because -5 tenths divided by 10 is 0, which would lose the minus.
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + point + std::to_string(magnitude % 10) + "%";
}

namespace {
const PlayerJson::Field<SuitStatistics> kFields[] = {
    {"difficulty", &SuitStatistics::difficulty},   {"gamePlayed", &SuitStatistics::gamePlayed},
    {"gameWin", &SuitStatistics::gameWin},         {"winningStreak", &SuitStatistics::winningStreak},
    {"lastGameResult", &SuitStatistics::lastGameResult}, {"bestSteps", &SuitStatistics::bestSteps},
    {"bestScore", &SuitStatistics::bestScore},     {"bestTime", &SuitStatistics::bestTime},
    {"totalScore", &SuitStatistics::totalScore}};
}  // namespace

nlohmann::ordered_json SuitStatistics::ToJson() const { return PlayerJson::WriteFields(*this, kFields); }

std::optional<SuitStatistics> SuitStatistics::FromJson(const nlohmann::json& value) {
    return PlayerJson::ReadFields<SuitStatistics>(value, kFields);
}
