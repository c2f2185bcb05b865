// The statistics of one difficulty. Serialised with its members in
// declaration order.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct SuitStatistics {
    int difficulty = 0;     // 1, 2, 4, 10 or 11
    int gamePlayed = 0;     // games finished, won or lost
    int gameWin = 0;        // games won
    int winningStreak = 0;  // wins in a row up to the last recorded game
    bool lastGameResult = false;
    int bestSteps = 0;   // fewest steps of a game with steps; 0 = none yet
    int bestScore = 0;   // highest score
    int bestTime = 0;    // shortest time in seconds of a game with time; 0 = none yet
    int totalScore = 0;  // sum of all recorded scores

    // "0%" before any game, else the rate with one decimal in the current
    // locale's decimal separator, halves rounded up: "33.3%".
    std::string WinRateText() const;

    nlohmann::ordered_json ToJson() const;
    // Absent members keep their zero default; a member of another type, or a
    // value that is not an object, gives nothing.
    static std::optional<SuitStatistics> FromJson(const nlohmann::json& value);

    bool operator==(const SuitStatistics&) const = default;
};
