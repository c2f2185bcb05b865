// A solved deal and its JSON form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "flow/autoplay/MoveRecord.h"

// A solved deal as the solver writes it and the level builder reads it.
struct LevelOriginal {
    int id = 0;
    int difficulty = 0;
    std::vector<int> cards;
    int steps = 0;
    std::vector<std::string> moves;
    int difficultyRate = 0;

    std::vector<MoveRecord> GetMoveRecords() const;
    std::string ToString() const { return "Id:" + std::to_string(id) + ", Setp:" + std::to_string(steps); }
    // Ordering of the library: by rate, then by steps.
    bool operator<(const LevelOriginal& o) const {
        return difficultyRate != o.difficultyRate ? difficultyRate < o.difficultyRate : steps < o.steps;
    }
};

// Reads a JSON array of solved deals; none (with a message) when the text is not one.
std::optional<std::vector<LevelOriginal>> ParseLevelOriginals(const std::string& text, std::string* error = nullptr);
std::string LevelOriginalToJson(const LevelOriginal& level);
