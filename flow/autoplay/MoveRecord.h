// One move of a stored solution: "T:f-i-t" moves the card at position i of
// pile f (counted from the bottom) with everything above it to pile t;
// "M:s" deals from stock pile s.
#pragma once

#include <optional>
#include <string>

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
