#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solver/Engine.h"
#include "solver/PileSums.h"
#include "solver/Solver.h"
#include "tests/tools/solver/UnshortenedWin.h"

namespace {

using solver::Move;

using solver_test::CodeOf;
using solver_test::UnshortenedWin;

// The search hashes and scores a child from running sums over its parent's
// piles. Along winning lines (stock deals, turned cards, completed runs,
// empty piles) every child's pile terms must equal a walk over the child
// itself, or the seen-set and the rank would quietly go wrong.
class PileSumsTest : public ::testing::TestWithParam<int> {};

TEST_P(PileSumsTest, ChildTermsMatchAWalkOverTheChild) {
    using namespace solver::engine;
    const UnshortenedWin win(GetParam(), 3);
    const auto& result = win.result;
    ASSERT_TRUE(result.solved);
    Game g = win.game;
    State pos = win.start;
    const Weights w{12, 4, 3, 3, 10, 40, 1, 8};
    PileSums parent, own;
    std::vector<Code> moves;
    for (std::size_t k = 0; k < result.moves.size(); ++k) {
        const Move& m = result.moves[k];
        parent.Build(g, pos);
        GenerateMoves(g, pos, moves);
        for (Code c : moves) {
            State child = pos;
            g.Apply(child, c);
            own.Build(g, child);
            for (int p = 0; p < g.piles; ++p) {
                for (bool symmetric : {false, true}) {
                    ASSERT_EQ(parent.Term(g, child, p, symmetric), g.PileTerm(child, p, symmetric))
                        << "after move " << k << " pile " << p;
                }
                ASSERT_EQ(parent.Score(g, child, p, w), own.Score(g, child, p, w)) << "after move " << k << " pile " << p;
            }
        }
        g.Apply(pos, CodeOf(g, pos, m));
    }
    EXPECT_TRUE(g.Won(pos));
}

INSTANTIATE_TEST_SUITE_P(Difficulties, PileSumsTest, ::testing::Values(1, 2, 4, 10, 11));

}  // namespace
