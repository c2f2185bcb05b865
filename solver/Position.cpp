// Positions of a table in play: the opening one of a deal, and the checks a
// position from outside must pass before the search trusts it.
#include <stdexcept>
#include <string>

#include "solver/Solver.h"

namespace solver {

// Splits the opening layout into tableau and stock. The deal is not checked here; Setup and Solve
// run CheckDeal before they call this.
Position OpeningPosition(const Variant& variant, const std::vector<int>& deal) {
    const Layout layout = OpeningLayout(variant, deal);
    Position pos;
    pos.difficulty = variant.difficulty;
    const int tableau = variant.TableauCount();
    pos.piles.assign(layout.piles.begin(), layout.piles.begin() + tableau);
    pos.faceDown = layout.faceDown;
    // Going from the highest id down puts the pile that deals next at the front, the order
    // CheckPosition demands and PositionAfter consumes.
    for (int id = variant.LastStockId(); id >= variant.shape.firstStockId; --id) {
        pos.stock.push_back({id, layout.piles[static_cast<std::size_t>(id)]});
    }
    return pos;
}

// Returns an empty text when the position is accepted, otherwise the first problem found. The
// sizes are settled first because the loops below index piles and faceDown by tableau number.
std::string CheckPosition(const Variant& variant, const Position& position) {
    const auto& shape = variant.shape;
    const int tableau = variant.TableauCount();
    if (position.difficulty != variant.difficulty) return "the position is of another difficulty";
    if (static_cast<int>(position.piles.size()) != tableau || static_cast<int>(position.faceDown.size()) != tableau) {
        return "a table of difficulty " + std::to_string(variant.difficulty) + " has " + std::to_string(tableau) +
               " tableau piles";
    }
    // The upper bound is exclusive, so a table with all its runs completed is refused: with 8
    // foundations, 0..7 pass.
    if (position.completed < 0 || position.completed >= shape.foundationCount) {
        return "completed runs must be 0.." + std::to_string(shape.foundationCount - 1);
    }
    if (static_cast<int>(position.stock.size()) > shape.stockCount) return "more stock piles than the variant has";
    std::vector<bool> seen(static_cast<std::size_t>(shape.cardCount), false);
    int cards = 0;
    // Tableau and stock share this check and its seen list, so a card lying in both is caught as a
    // duplicate.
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
    // Starts one past the last pile id. Each stock id must then be lower than the one before it,
    // which also rules out listing a pile twice.
    int lastId = shape.stackCount;
    for (const auto& st : position.stock) {
        if (st.id < shape.firstStockId || st.id >= lastId) return "stock piles must be dealt from the highest id down";
        lastId = st.id;
        // Setup and PositionAfter read one card per tableau pile from each stock pile without
        // testing its size again, so the count must be exact.
        if (static_cast<int>(st.cards.size()) != tableau) {
            return "stock pile " + std::to_string(st.id) + " must hold " + std::to_string(tableau) + " cards";
        }
        for (int id : st.cards) {
            if (auto err = take(id); !err.empty()) return err;
        }
    }
    // Cards in completed runs are not listed, only counted. With 104 cards, runs of 13 and 2 runs
    // completed, exactly 78 cards must remain on the table and in the stock.
    if (cards + position.completed * shape.runLength != shape.cardCount) {
        return std::to_string(cards) + " cards and " + std::to_string(position.completed) +
               " completed runs do not make the deck";
    }
    return {};
}

}  // namespace solver

namespace solver {
namespace {

// Does not return, so the code after a refused test can rely on that test having passed. k counts
// moves from 0.
[[noreturn]] void Refuse(std::size_t k, const Move& m, const std::string& why) {
    throw std::invalid_argument("move " + std::to_string(k) + " " + FormatMove(m) + ": " + why);
}

// A pile's top card turns up when nothing face up is left on it.
void TurnTop(Position& pos, int p) {
    const int size = static_cast<int>(pos.piles[static_cast<std::size_t>(p)].size());
    int& down = pos.faceDown[static_cast<std::size_t>(p)];
    // With 3 face-down cards under 2 face-up ones, moving those 2 away leaves size 3 and down 3,
    // so down becomes 2. An empty pile has no card to turn and is left as it is.
    if (size > 0 && down >= size) down = size - 1;
}

// A complete King-down run of one colour code on top of pile p leaves for the foundations.
void TakeRun(const Variant& v, Position& pos, int p) {
    auto& pile = pos.piles[static_cast<std::size_t>(p)];
    const int n = v.shape.runLength;
    const int size = static_cast<int>(pile.size());
    // Face-down cards cannot be part of a run, so only the face-up ones count towards its length.
    if (size - pos.faceDown[static_cast<std::size_t>(p)] < n) return;
    for (int i = size - n; i < size; ++i) {
        const int id = pile[static_cast<std::size_t>(i)];
        // The first card of the stretch must be a King and each later one a rank lower; with 13
        // cards the last is KING - 12. Codes are compared with that first card's.
        if (v.RankOf(id) != rules::KING - (i - (size - n)) || v.CodeOf(id) != v.CodeOf(pile[static_cast<std::size_t>(size - n)])) return;
    }
    pile.resize(static_cast<std::size_t>(size - n));
    ++pos.completed;
    // The run may have covered a face-down card, which has to turn up to keep the rule that a
    // pile's top card is face up.
    TurnTop(pos, p);
}

}  // namespace

// Replays moves in order on a copy, each checked against the table the earlier ones left. The
// first illegal move throws, so a caller gets the position after all the moves or none.
Position PositionAfter(const Position& position, const std::vector<Move>& moves) {
    const Variant v = VariantFor(position.difficulty);
    if (const auto err = CheckPosition(v, position); !err.empty()) throw std::invalid_argument(err);
    Position pos = position;
    const int tableau = v.TableauCount();
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const Move& m = moves[k];
        if (m.kind == Move::Kind::Deal) {
            if (pos.stock.empty() || pos.stock.front().id != m.from) Refuse(k, m, "not the stock pile that deals next");
            if (pos.noDealOnEmpty) {
                for (const auto& pile : pos.piles) {
                    if (pile.empty()) Refuse(k, m, "a pile is empty");
                }
            }
            // A copy, because the erase on the next line destroys the front element.
            const auto row = pos.stock.front().cards;
            pos.stock.erase(pos.stock.begin());
            // The last card of the row goes to pile 0, as in Setup: of 10 cards, pile 0 gets
            // row[9] and pile 9 gets row[0].
            for (int p = 0; p < tableau; ++p) pos.piles[static_cast<std::size_t>(p)].push_back(row[row.size() - 1 - static_cast<std::size_t>(p)]);
            for (int p = 0; p < tableau; ++p) TakeRun(v, pos, p);
            continue;
        }
        // Equal piles must be refused because the insert below would otherwise copy a vector's
        // range into itself, which is undefined.
        if (m.from < 0 || m.from >= tableau || m.to < 0 || m.to >= tableau || m.from == m.to) Refuse(k, m, "not two tableau piles");
        auto& from = pos.piles[static_cast<std::size_t>(m.from)];
        auto& to = pos.piles[static_cast<std::size_t>(m.to)];
        const int size = static_cast<int>(from.size());
        // The face-down count is at least 0, so this also refuses a negative index, and it refuses
        // any move from an empty pile.
        if (m.index < pos.faceDown[static_cast<std::size_t>(m.from)] || m.index >= size) Refuse(k, m, "no face-up card there");
        for (int i = m.index + 1; i < size; ++i) {
            const int lower = from[static_cast<std::size_t>(i - 1)], upper = from[static_cast<std::size_t>(i)];
            if (v.CodeOf(lower) != v.CodeOf(upper) || v.RankOf(lower) != v.RankOf(upper) + 1) Refuse(k, m, "not a run of one suit");
        }
        const int moved = from[static_cast<std::size_t>(m.index)];
        // Only the rank matters for the drop, not the code; an empty pile takes any run.
        if (!to.empty() && v.RankOf(to.back()) != v.RankOf(moved) + 1) Refuse(k, m, "not one rank higher there");
        // The cards are copied before the source shrinks, since the iterators point into it. They
        // land face up because the target's face-down count stays the same.
        to.insert(to.end(), from.begin() + m.index, from.end());
        from.resize(static_cast<std::size_t>(m.index));
        TurnTop(pos, m.from);
        TakeRun(v, pos, m.to);
    }
    return pos;
}

}  // namespace solver
