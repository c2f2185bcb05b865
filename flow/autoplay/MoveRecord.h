// One move of a stored solution: "T:f-i-t" moves the card at position i of
// pile f (counted from the bottom) with everything above it to pile t;
// "M:s" deals from stock pile s.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct MoveRecord {
    static constexpr int MoveCard = 1;
    static constexpr int DealCard = 2;

    int type = -1;
    int fromStackId = 0;
    int fromStackIndex = 0;
    int toStackId = 0;

    // None when the text does not split into exactly two parts at ":".
    static std::optional<MoveRecord> Parse(const std::string& text);
    std::string ToString() const;
    std::string ToMoveText() const;  // back to "T:f-i-t" / "M:s"
};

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
