/*
 * Turns a difficulty number into a variant and a sequence of card ids into an opening table. The
 * variant from VariantFor supplies the card and pile counts that the deal functions read. A deal
 * is dealt from its back: SeededDeal builds one from numbers, while OpeningLayout hands one out
 * without checking it, so a deal from elsewhere has to pass CheckDeal first. No state is kept
 * between calls.
 */
#include <stdexcept>

#include "solver/Solver.h"

namespace solver {

int Variant::RankOf(int id) const {
    return rules::IsBriskoDifficulty(difficulty) ? rules::BriskoRankOf(id) : rules::SpiderRankOf(id);
}

int Variant::SlotOf(int id) const {
    return rules::IsBriskoDifficulty(difficulty) ? rules::BriskoSlotOf(id) : rules::SpiderSlotOf(id);
}

bool IsSupportedDifficulty(int difficulty) {
    return DifficultyFromNumber(difficulty).has_value();
}

Variant VariantFor(int difficulty) {
    if (!IsSupportedDifficulty(difficulty)) {
        throw std::invalid_argument("difficulty must be 1, 2, 4, 10 or 11, not " + std::to_string(difficulty));
    }
    Variant v;
    v.difficulty = difficulty;
    v.shape = rules::IsBriskoDifficulty(difficulty) ? rules::BRISKO_SHAPE : rules::SPIDER_SHAPE;
    v.families = rules::FamilyTableFor(difficulty, rules::INITIAL_FAMILY_TABLE);
    return v;
}

// Returns an empty text for a good deal, otherwise the first problem found. The length is tested
// first because the later tests rely on it.
std::string CheckDeal(const Variant& variant, const std::vector<int>& deal) {
    const int n = variant.shape.cardCount;
    if (static_cast<int>(deal.size()) != n) {
        return "a deal of difficulty " + std::to_string(variant.difficulty) + " has " + std::to_string(n) +
               " cards, not " + std::to_string(deal.size());
    }
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (int id : deal) {
        // The range test must come before the lookup, since the id is used as an index into seen.
        if (id < 0 || id >= n) return "card id " + std::to_string(id) + " is outside 0.." + std::to_string(n - 1);
        if (seen[static_cast<std::size_t>(id)]) return "card id " + std::to_string(id) + " appears twice";
        seen[static_cast<std::size_t>(id)] = true;
    }
    // With n ids, all inside 0..n-1 and none repeated, every card is present exactly once, so no
    // separate test for missing cards is needed.
    return {};
}

Layout OpeningLayout(const Variant& variant, const std::vector<int>& deal) {
    const auto& s = variant.shape;
    Layout layout;
    layout.piles.assign(static_cast<std::size_t>(s.stackCount), {});
    const int tableau = variant.TableauCount();

    // The last id of the deal order is the top of the deal pile.
    std::vector<int> dealPile = deal;
    // Calling back() on an empty vector is undefined, so the deal must hold enough cards for all
    // the loops below.
    auto take = [&dealPile]() {
        const int id = dealPile.back();
        dealPile.pop_back();
        return id;
    };
    for (int pass = 0; pass < s.openingPasses; ++pass) {
        for (int p = 0; p < tableau; ++p) layout.piles[static_cast<std::size_t>(p)].push_back(take());
    }
    // The extra cards go one each to the leftmost piles, which end up one card taller than the
    // rest.
    for (int p = 0; p < s.extraOpeningCards; ++p) layout.piles[static_cast<std::size_t>(p)].push_back(take());
    // Every stock pile but the deal pile gets one card per tableau pile,
    // highest id first; what is left stays on the deal pile.
    for (int stock = variant.LastStockId(); stock > s.firstStockId; --stock) {
        for (int k = 0; k < tableau; ++k) layout.piles[static_cast<std::size_t>(stock)].push_back(take());
    }
    layout.piles[static_cast<std::size_t>(s.firstStockId)] = dealPile;

    layout.faceDown.resize(static_cast<std::size_t>(tableau));
    // Only the top card starts face up: a pile of 6 cards gets 5 face-down ones.
    for (int p = 0; p < tableau; ++p) {
        layout.faceDown[static_cast<std::size_t>(p)] = static_cast<int>(layout.piles[static_cast<std::size_t>(p)].size()) - 1;
    }
    return layout;
}

namespace {

// Advances the caller's x and returns a scrambled copy of it, so repeated calls on one variable
// give a sequence.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::vector<int> SeededDeal(const Variant& variant, std::uint64_t seed, std::uint64_t index) {
    // Own generator and shuffle: the standard distributions differ between
    // library versions, and a seed must give the same deals everywhere.
    std::uint64_t mix = seed * 0xD1B54A32D192ED03ULL + 0x1234567;
    // For one seed and difficulty, different indexes give different starting values, because
    // multiplying by an odd number modulo 2^64 maps no two indexes to the same result.
    std::uint64_t stream = SplitMix(mix) ^ (index * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(variant.difficulty));
    const int n = variant.shape.cardCount;
    std::vector<int> deal(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) deal[static_cast<std::size_t>(i)] = i;
    // Fisher-Yates shuffle from the top down; position 0 has nothing left to swap with.
    for (int i = n - 1; i > 0; --i) {
        const auto r = SplitMix(stream);
        // The high 64 bits of the product scale r to 0..i without a division. With i = 3 and r =
        // 2^63 the product is 2^65, so j is 2.
        const auto j = static_cast<int>((static_cast<unsigned __int128>(r) * static_cast<unsigned>(i + 1)) >> 64);
        std::swap(deal[static_cast<std::size_t>(i)], deal[static_cast<std::size_t>(j)]);
    }
    return deal;
}

int DealCode(std::uint64_t seed, std::uint64_t index) {
    if (seed > MAX_CODE_SEED || index >= MAX_BATCH_COUNT) {
        throw std::invalid_argument("seed must be at most " + std::to_string(MAX_CODE_SEED) + " and a batch below " +
                                    std::to_string(MAX_BATCH_COUNT) + " deals");
    }
    // Seed 3 and index 7 give 3100007. The sum is formed in 64 bits and then narrowed, so both
    // limits must keep it within int.
    return static_cast<int>(100000 + 1000000 * seed + index);
}

std::string FormatMove(const Move& move) {
    if (move.kind == Move::Kind::Deal) return "M:" + std::to_string(move.from);
    return "T:" + std::to_string(move.from) + "-" + std::to_string(move.index) + "-" + std::to_string(move.to);
}

}  // namespace solver
