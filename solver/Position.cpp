// Positions of a table in play: the opening one of a deal, and the checks a
// position from outside must pass before the search trusts it.
#include <string>

#include "solver/Solver.h"

namespace solver {

Position OpeningPosition(const Variant& variant, const std::vector<int>& deal) {
    const Layout layout = OpeningLayout(variant, deal);
    Position pos;
    pos.difficulty = variant.difficulty;
    const int tableau = variant.TableauCount();
    pos.piles.assign(layout.piles.begin(), layout.piles.begin() + tableau);
    pos.faceDown = layout.faceDown;
    for (int id = variant.LastStockId(); id >= variant.shape.firstStockId; --id) {
        pos.stock.push_back({id, layout.piles[static_cast<std::size_t>(id)]});
    }
    return pos;
}

std::string CheckPosition(const Variant& variant, const Position& position) {
    const auto& shape = variant.shape;
    const int tableau = variant.TableauCount();
    if (position.difficulty != variant.difficulty) return "the position is of another difficulty";
    if (static_cast<int>(position.piles.size()) != tableau || static_cast<int>(position.faceDown.size()) != tableau) {
        return "a table of difficulty " + std::to_string(variant.difficulty) + " has " + std::to_string(tableau) +
               " tableau piles";
    }
    if (position.completed < 0 || position.completed >= shape.foundationCount) {
        return "completed runs must be 0.." + std::to_string(shape.foundationCount - 1);
    }
    if (static_cast<int>(position.stock.size()) > shape.stockCount) return "more stock piles than the variant has";
    std::vector<bool> seen(static_cast<std::size_t>(shape.cardCount), false);
    int cards = 0;
    auto take = [&](int id) -> std::string {
        if (id < 0 || id >= shape.cardCount) return "card id " + std::to_string(id) + " is outside the deck";
        if (seen[static_cast<std::size_t>(id)]) return "card id " + std::to_string(id) + " appears twice";
        seen[static_cast<std::size_t>(id)] = true;
        ++cards;
        return {};
    };
    for (int p = 0; p < tableau; ++p) {
        const auto& pile = position.piles[static_cast<std::size_t>(p)];
        const int down = position.faceDown[static_cast<std::size_t>(p)];
        // A pile's top card always lies face up.
        if (down < 0 || (down > 0 && down >= static_cast<int>(pile.size()))) {
            return "pile " + std::to_string(p) + " has " + std::to_string(down) + " face-down cards under " +
                   std::to_string(pile.size()) + " cards";
        }
        for (int id : pile) {
            if (auto err = take(id); !err.empty()) return err;
        }
    }
    int lastId = shape.stackCount;
    for (const auto& st : position.stock) {
        if (st.id < shape.firstStockId || st.id >= lastId) return "stock piles must be dealt from the highest id down";
        lastId = st.id;
        if (static_cast<int>(st.cards.size()) != tableau) {
            return "stock pile " + std::to_string(st.id) + " must hold " + std::to_string(tableau) + " cards";
        }
        for (int id : st.cards) {
            if (auto err = take(id); !err.empty()) return err;
        }
    }
    if (cards + position.completed * shape.runLength != shape.cardCount) {
        return std::to_string(cards) + " cards and " + std::to_string(position.completed) +
               " completed runs do not make the deck";
    }
    return {};
}

}  // namespace solver
