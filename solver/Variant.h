#pragma once

#include <array>
#include <cstddef>

#include "rules/CardEncoding.h"

namespace solver {

// The rules numbers of one difficulty, resolved once.
struct Variant {
    int difficulty = 0;
    rules::VariantShape shape{};
    std::array<int, 4> families{};

    int TableauCount() const { return shape.lastTableauId + 1; }
    int LastStockId() const { return shape.firstStockId + shape.stockCount - 1; }
    int RankOf(int id) const;
    int SlotOf(int id) const;
    int CodeOf(int id) const { return families[static_cast<std::size_t>(SlotOf(id))]; }
};

bool IsSupportedDifficulty(int difficulty);
// Throws std::invalid_argument for a difficulty other than 1, 2, 4, 10, 11.
Variant VariantFor(int difficulty);

}  // namespace solver
