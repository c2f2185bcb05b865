/*
 * Solves fixed seeded deals and replays each answer on a separate plain table, so a mistake in the
 * solver's own idea of the rules cannot confirm itself. Moves pass through FormatMove on the way,
 * which puts the text form under test as well. A last test gives the search too little room and
 * expects a clear failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "solver/Solver.h"
#include "tests/tools/solver/Replayer.h"

namespace {

using solver::Move;

constexpr std::uint64_t SEED = 2024;

// The indexes hold only together with SEED and the budget: another seed gives other deals, and a
// smaller budget may leave them unsolved.
struct ReplayCase {
    std::string name;
    int difficulty;
    std::vector<std::uint64_t> indexes;  // bench deals known to solve within the budget
    std::uint64_t budget;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class SolutionReplayTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(SolutionReplayTest, SolutionsWinOnAPlainTable) {
    const auto& c = GetParam();
    const auto v = solver::VariantFor(c.difficulty);
    // One solver serves all deals of a case, so anything it carried over from one deal would show
    // in the next.
    solver::Solver s;
    solver::SolveOptions options;
    options.maxExpanded = c.budget;
    for (std::uint64_t index : c.indexes) {
        const auto deal = solver::SeededDeal(v, SEED, index);
        const auto result = s.Solve(v, deal, options);
        ASSERT_TRUE(result.solved) << "deal " << index;
        EXPECT_GT(result.difficultyRate, 0);

        // The table lays out the same card order by itself; it takes nothing from the solver's
        // position.
        replay::Table table(c.difficulty, deal);
        int deals = 0;
        for (std::size_t k = 0; k < result.moves.size(); ++k) {
            const std::string text = solver::FormatMove(result.moves[k]);
            if (result.moves[k].kind == Move::Kind::Deal) ++deals;
            // Play stops at the first illegal move, and the message then names the deal, the move
            // and the broken rule.
            const auto error = table.Play(text);
            ASSERT_FALSE(error.has_value()) << "deal " << index << " move " << k << " " << text << ": " << *error;
        }
        EXPECT_TRUE(table.Won()) << "deal " << index;
        // Each deal empties one stock pile, so there cannot be more deals than stock piles.
        EXPECT_LE(deals, v.shape.stockCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, SolutionReplayTest,
                         ::testing::Values(ReplayCase{"Difficulty1", 1, {0, 1, 2, 3}, 200000},
                                           ReplayCase{"Difficulty2", 2, {0, 1, 2}, 400000},
                                           ReplayCase{"Difficulty4", 4, {12, 14}, 400000},
                                           // The main weighting gets lost in these two; the later
                                           // members of the search win them within a small budget.
                                           ReplayCase{"Difficulty4LaterWeightings", 4, {18, 106}, 160000},
                                           ReplayCase{"Difficulty10", 10, {0, 1, 2, 3, 4}, 100000},
                                           ReplayCase{"Difficulty11", 11, {0, 1, 2, 3, 4}, 200000}),
                         [](const auto& tp) { return tp.param.name; });

// 50 expanded positions are too few for this four-suit deal. An unsolved result must come without
// moves, so a caller never gets part of a line.
TEST(SolverTest, TooSmallABudgetLeavesTheDealUnsolved) {
    const auto v = solver::VariantFor(4);
    solver::Solver s;
    solver::SolveOptions options;
    options.maxExpanded = 50;
    const auto result = s.Solve(v, solver::SeededDeal(v, SEED, 0), options);
    EXPECT_FALSE(result.solved);
    EXPECT_TRUE(result.moves.empty());
}

}  // namespace
