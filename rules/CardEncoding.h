// Card ids, ranks, family slots, family tables and pile ids of both variants.
// Plain constexpr facts, shared by the table code and by the tools that must
// not pull in the scene (the solver, the level builder).
#pragma once

#include <array>
#include <optional>

#include "player/Difficulty.h"

namespace rules {

struct VariantShape {
    int cardCount;        // ids 0 .. cardCount-1
    int stackCount;       // pile ids 0 .. stackCount-1
    int lastTableauId;    // tableau is 0 .. lastTableauId
    int firstFoundationId;
    int foundationCount;
    int firstStockId;     // stock piles firstStockId .. stackCount-1; the first is the deal pile
    int stockCount;
    int lowestRank;       // 1 for Spider (Ace), 8 for Brisko
    int runLength;        // cards in a completed King-down run
    int openingPasses;    // full passes over the tableau in the opening deal
    int extraOpeningCards;  // piles 0.. that get one more card after the passes
};

inline constexpr VariantShape SPIDER_SHAPE{104, 23, 9, 10, 8, 18, 5, 1, 13, 5, 4};
inline constexpr VariantShape BRISKO_SHAPE{48, 17, 5, 6, 8, 14, 3, 8, 6, 5, 0};

inline constexpr int KING = 13;
inline constexpr int ACE = 1;

// The numbers of a shape must agree: tableau, foundations and stock follow
// one another and fill the piles; the opening deal and the stock hold every
// card; the foundations hold every card as completed runs down from a King.
constexpr bool IsConsistent(const VariantShape& s) {
    const int tableau = s.lastTableauId + 1;
    return s.firstFoundationId == tableau && s.firstStockId == s.firstFoundationId + s.foundationCount &&
           s.stackCount == s.firstStockId + s.stockCount &&
           s.cardCount == tableau * s.openingPasses + s.extraOpeningCards + s.stockCount * tableau &&
           s.extraOpeningCards <= tableau && s.cardCount == s.foundationCount * s.runLength &&
           s.lowestRank + s.runLength - 1 == KING;
}
static_assert(IsConsistent(SPIDER_SHAPE), "the Spider piles do not add up");
static_assert(IsConsistent(BRISKO_SHAPE), "the Brisko piles do not add up");

constexpr int SpiderRankOf(int id) { return id % 13 + 1; }
constexpr int SpiderSlotOf(int id) { return (id % 52) / 13; }
constexpr int BriskoRankOf(int id) { return id % 6 + 8; }
constexpr int BriskoSlotOf(int id) { return (id % 48) / 12; }

// The same questions of a difficulty number, as the level files, the saved
// game and the solver carry it; a number that names no difficulty is no Brisko.
constexpr bool IsBriskoDifficulty(int difficulty) {
    const std::optional<Difficulty> d = DifficultyFromNumber(difficulty);
    return d && IsBrisko(*d);
}

// Family table (colour code of each family slot) of a difficulty.
constexpr std::array<int, 4> FamilyTableFor(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::FourSuits: return {1, 2, 3, 4};
        case Difficulty::TwoSuits:
        case Difficulty::BriskoTwoSuits: return {2, 3, 2, 3};
        case Difficulty::OneSuit:
        case Difficulty::BriskoOneSuit: return {3, 3, 3, 3};
    }
    return {1, 2, 3, 4};
}
// For a difficulty number; any number that names no difficulty keeps `current`.
constexpr std::array<int, 4> FamilyTableFor(int difficulty, std::array<int, 4> current) {
    const std::optional<Difficulty> d = DifficultyFromNumber(difficulty);
    return d ? FamilyTableFor(*d) : current;
}

inline constexpr std::array<int, 4> INITIAL_FAMILY_TABLE{1, 2, 3, 4};

// Odd codes are the dark suits, even codes the red ones.
constexpr bool SameColourParity(int a, int b) { return (a % 2) == (b % 2); }

}  // namespace rules
