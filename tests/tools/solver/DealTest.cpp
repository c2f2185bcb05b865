// The opening table, seeded deals, the deal check and level codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <stdexcept>
#include <vector>

#include "solver/Solver.h"

namespace {

constexpr std::uint64_t SEED = 2024;

// tableauSizes is indexed by pile id. For difficulty 4 the sizes add up to 54, and five stock
// piles of ten bring the deal to 104 cards; for difficulty 11 it is 30 + 3 * 6 = 48.
struct OpeningCase {
    int difficulty;
    std::vector<int> tableauSizes;
    std::vector<int> stockIds;  // highest first, the order the stock is used
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter of a
// failing case.
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << "difficulty " << c.difficulty; }

class OpeningTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningTest, PilesFacesAndDealOrderFollowTheRules) {
    const auto& c = GetParam();
    const auto v = solver::VariantFor(c.difficulty);
    const auto deal = solver::SeededDeal(v, SEED, 3);
    const auto layout = solver::OpeningLayout(v, deal);
    const int tableau = static_cast<int>(c.tableauSizes.size());
    ASSERT_EQ(static_cast<int>(layout.piles.size()), v.shape.stackCount);

    for (int p = 0; p < tableau; ++p) {
        EXPECT_EQ(static_cast<int>(layout.piles[p].size()), c.tableauSizes[p]) << "pile " << p;
        // A pile of 6 has 5 cards face down, a pile of 5 has 4.
        EXPECT_EQ(layout.faceDown[p], c.tableauSizes[p] - 1) << "only the top is face up on pile " << p;
    }
    for (int f = 0; f < v.shape.foundationCount; ++f) EXPECT_TRUE(layout.piles[v.shape.firstFoundationId + f].empty());
    // One card for each tableau pile, so a single deal from the stock uses up a whole stock pile.
    for (int s : c.stockIds) EXPECT_EQ(static_cast<int>(layout.piles[s].size()), tableau) << "stock pile " << s;

    // The deal pile's top (last id) starts pile 0, the next one pile 1.
    EXPECT_EQ(layout.piles[0][0], deal.back());
    EXPECT_EQ(layout.piles[1][0], deal[deal.size() - 2]);
    // Second pass starts again at pile 0.
    EXPECT_EQ(layout.piles[0][1], deal[deal.size() - 1 - static_cast<std::size_t>(tableau)]);
    // After the tableau, the highest stock pile fills first; the deal pile
    // keeps the first ids of the order, bottom first.
    const std::size_t onTableau = static_cast<std::size_t>(v.shape.openingPasses * tableau + v.shape.extraOpeningCards);
    // For difficulty 4, 54 cards have left the deal pile, so the card at 104 - 1 - 54 = 49 is the
    // first one on pile 22. For difficulty 11 it is 48 - 1 - 30 = 17, on pile 16.
    EXPECT_EQ(layout.piles[c.stockIds.front()][0], deal[deal.size() - 1 - onTableau]);
    // The first stock pile is the deal pile itself. What is left there never moved, so it must
    // still match the start of the order.
    const auto& dealPile = layout.piles[v.shape.firstStockId];
    EXPECT_TRUE(std::equal(dealPile.begin(), dealPile.end(), deal.begin()));
}

INSTANTIATE_TEST_SUITE_P(Variants, OpeningTest,
                         ::testing::Values(OpeningCase{4, {6, 6, 6, 6, 5, 5, 5, 5, 5, 5}, {22, 21, 20, 19, 18}},
                                           OpeningCase{11, {5, 5, 5, 5, 5, 5}, {16, 15, 14}}));

// The same seed and index must give the same order again, and changing either one must change it.
// CheckDeal answers with an error text, so an empty string means a valid deal.
TEST(SeededDealTest, IsAPermutationFixedBySeedAndIndex) {
    for (int d : {1, 2, 4, 10, 11}) {
        const auto v = solver::VariantFor(d);
        const auto a = solver::SeededDeal(v, SEED, 7);
        EXPECT_EQ(solver::CheckDeal(v, a), "") << d;
        EXPECT_EQ(a, solver::SeededDeal(v, SEED, 7));
        EXPECT_NE(a, solver::SeededDeal(v, SEED, 8));
        EXPECT_NE(a, solver::SeededDeal(v, SEED + 1, 7));
    }
}

// Each bad deal breaks one thing: dup has the right length but holds 6 twice and lacks 5, outside
// holds 48 where the ids end at 47, and shorter has 47 cards.
TEST(CheckDealTest, RejectsWhatIsNotAPermutation) {
    const auto v = solver::VariantFor(10);
    std::vector<int> ok(48);
    for (int i = 0; i < 48; ++i) ok[i] = i;
    auto dup = ok;
    dup[5] = 6;
    auto outside = ok;
    outside[0] = 48;
    auto shorter = ok;
    shorter.pop_back();
    EXPECT_EQ(solver::CheckDeal(v, ok), "");
    for (const auto& bad : {dup, outside, shorter}) EXPECT_NE(solver::CheckDeal(v, bad), "");
    EXPECT_THROW(solver::VariantFor(3), std::invalid_argument);
}

TEST(DealCodeTest, CodesAreDistinctAndNeverTheBuiltInCode) {
    std::set<int> codes;
    // 2146 is the last seed accepted and 999999 the last index. Seeds 0 to 2146 with a million
    // indexes each need 2,147,000,000 codes, which still fit in a positive 32-bit int
    // (2,147,483,647); one more seed would not.
    for (std::uint64_t seed : {0ULL, 1ULL, 2146ULL}) {
        for (std::uint64_t i : {0ULL, 1ULL, 99899ULL, 99999ULL, 999999ULL}) {
            const int c = solver::DealCode(seed, i);
            EXPECT_NE(c, 99999);
            EXPECT_GT(c, 0);
            EXPECT_TRUE(codes.insert(c).second) << seed << "/" << i;
        }
    }
    EXPECT_THROW(solver::DealCode(2147, 0), std::invalid_argument);
    EXPECT_THROW(solver::DealCode(0, 1000000), std::invalid_argument);
}

}  // namespace
