#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solver/Engine.h"
#include "solver/PileSums.h"
#include "solver/Solver.h"

namespace {

using solver::Move;

constexpr std::uint64_t SEED = 2024;

// The search hashes and scores a child from running sums over its parent's
// piles. Along winning lines (stock deals, turned cards, completed runs,
// empty piles) every child's pile terms must equal a walk over the child
// itself, or the seen-set and the rank would quietly go wrong.
class PileSumsTest : public ::testing::TestWithParam<int> {};

TEST_P(PileSumsTest, ChildTermsMatchAWalkOverTheChild) {
    using namespace solver::engine;
    const auto v = solver::VariantFor(GetParam());
    const auto deal = solver::SeededDeal(v, SEED, 3);
    solver::Solver s;
    solver::SolveOptions options;
    options.shorten = false;
    const auto result = s.Solve(v, deal, options);
    ASSERT_TRUE(result.solved);
    Game g;
    State pos;
    solver::engine::Setup(v, deal, g, pos);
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
        g.Apply(pos, m.kind == Move::Kind::Deal ? DEAL : Transfer(m.from, m.to, g.Len(pos, m.from) - m.index));
    }
    EXPECT_TRUE(g.Won(pos));
}

INSTANTIATE_TEST_SUITE_P(Difficulties, PileSumsTest, ::testing::Values(1, 2, 4, 10, 11));

}  // namespace
