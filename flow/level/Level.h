// One prepared deal of the level library: a row of a difficulty's table.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Level {
    int Id = 0;          // row number; rows are ordered from the easiest deal up
    int Code = 0;        // the deal's identifier, unique within its table
    int Step = 0;        // moves of the known solution (0 when the lookup does not read it)
    std::string Cards;   // card ids in deal order, decimal, separated by ","
    int Active = 0;      // 1 = may be dealt (0 when the lookup does not read it)

    // The ids of Cards in order; none when Cards is empty. A piece that is not
    // a decimal integer (an optional "-" and digits, nothing else, within the
    // range of int) makes the whole list none and logs an error.
    std::optional<std::vector<int>> GetCardIds() const;
};
