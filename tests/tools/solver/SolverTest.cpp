#include <gtest/gtest.h>

#include <set>

#include "tests/tools/solver/Replayer.h"
#include "solver/Engine.h"
#include "tools/solver/DealBatch.h"
#include "tools/solver/LevelJson.h"
#include "solver/Solver.h"

namespace {

using solver::Move;

constexpr std::uint64_t SEED = 2024;

// ---------------------------------------------------------------- opening deal

struct OpeningCase {
    int difficulty;
    std::vector<int> tableauSizes;
    std::vector<int> stockIds;  // highest first, the order the stock is used
};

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
        EXPECT_EQ(layout.faceDown[p], c.tableauSizes[p] - 1) << "only the top is face up on pile " << p;
    }
    for (int f = 0; f < v.shape.foundationCount; ++f) EXPECT_TRUE(layout.piles[v.shape.firstFoundationId + f].empty());
    for (int s : c.stockIds) EXPECT_EQ(static_cast<int>(layout.piles[s].size()), tableau) << "stock pile " << s;

    // The deal pile's top (last id) starts pile 0, the next one pile 1.
    EXPECT_EQ(layout.piles[0][0], deal.back());
    EXPECT_EQ(layout.piles[1][0], deal[deal.size() - 2]);
    // Second pass starts again at pile 0.
    EXPECT_EQ(layout.piles[0][1], deal[deal.size() - 1 - static_cast<std::size_t>(tableau)]);
    // After the tableau, the highest stock pile fills first; the deal pile
    // keeps the first ids of the order, bottom first.
    const std::size_t onTableau = static_cast<std::size_t>(v.shape.openingPasses * tableau + v.shape.extraOpeningCards);
    EXPECT_EQ(layout.piles[c.stockIds.front()][0], deal[deal.size() - 1 - onTableau]);
    const auto& dealPile = layout.piles[v.shape.firstStockId];
    EXPECT_TRUE(std::equal(dealPile.begin(), dealPile.end(), deal.begin()));
}

INSTANTIATE_TEST_SUITE_P(Variants, OpeningTest,
                         ::testing::Values(OpeningCase{4, {6, 6, 6, 6, 5, 5, 5, 5, 5, 5}, {22, 21, 20, 19, 18}},
                                           OpeningCase{11, {5, 5, 5, 5, 5, 5}, {16, 15, 14}}));

// ---------------------------------------------------------------- deals and codes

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

// ---------------------------------------------------------------- move texts

TEST(MoveTextTest, FormatsTransfersAndDeals) {
    const std::vector<std::pair<Move, std::string>> cases{
        {{Move::Kind::Transfer, 3, 5, 7}, "T:3-5-7"},
        {{Move::Kind::Transfer, 0, 0, 9}, "T:0-0-9"},
        {{Move::Kind::Transfer, 12, 40, 1}, "T:12-40-1"},
        {{Move::Kind::Deal, 18, 0, 0}, "M:18"},
        {{Move::Kind::Deal, 16, 0, 0}, "M:16"},
    };
    for (const auto& [move, text] : cases) EXPECT_EQ(solver::FormatMove(move), text);
}

// ---------------------------------------------------------------- solutions replay

struct ReplayCase {
    int difficulty;
    std::vector<std::uint64_t> indexes;  // bench deals known to solve within the budget
    std::uint64_t budget;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << "difficulty " << c.difficulty; }

class SolutionReplayTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(SolutionReplayTest, SolutionsWinOnAPlainTable) {
    const auto& c = GetParam();
    const auto v = solver::VariantFor(c.difficulty);
    solver::Solver s;
    solver::SolveOptions options;
    options.maxExpanded = c.budget;
    for (std::uint64_t index : c.indexes) {
        const auto deal = solver::SeededDeal(v, SEED, index);
        const auto result = s.Solve(v, deal, options);
        ASSERT_TRUE(result.solved) << "deal " << index;
        EXPECT_GT(result.difficultyRate, 0);

        replay::Table table(c.difficulty, deal);
        int deals = 0;
        for (std::size_t k = 0; k < result.moves.size(); ++k) {
            const std::string text = solver::FormatMove(result.moves[k]);
            if (result.moves[k].kind == Move::Kind::Deal) ++deals;
            const auto error = table.Play(text);
            ASSERT_FALSE(error.has_value()) << "deal " << index << " move " << k << " " << text << ": " << *error;
        }
        EXPECT_TRUE(table.Won()) << "deal " << index;
        EXPECT_LE(deals, v.shape.stockCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, SolutionReplayTest,
                         ::testing::Values(ReplayCase{1, {0, 1, 2, 3}, 200000}, ReplayCase{2, {0, 1, 2}, 400000},
                                           ReplayCase{4, {12, 14}, 400000}, ReplayCase{10, {0, 1, 2, 3, 4}, 100000},
                                           ReplayCase{11, {0, 1, 2, 3, 4}, 200000}),
                         [](const auto& tp) { return "Difficulty" + std::to_string(tp.param.difficulty); });

TEST(SolveTest, TooSmallABudgetLeavesTheDealUnsolved) {
    const auto v = solver::VariantFor(4);
    solver::Solver s;
    solver::SolveOptions options;
    options.maxExpanded = 50;
    const auto result = s.Solve(v, solver::SeededDeal(v, SEED, 0), options);
    EXPECT_FALSE(result.solved);
    EXPECT_TRUE(result.moves.empty());
}

// A seeded deal's winning line as the search finds it, before shortening,
// with the engine's start position of the deal.
struct UnshortenedWin {
    solver::SolveResult result;
    solver::engine::Game game;
    solver::engine::State start;
    UnshortenedWin(int difficulty, std::uint64_t index) {
        const auto v = solver::VariantFor(difficulty);
        const auto deal = solver::SeededDeal(v, SEED, index);
        solver::Solver s;
        solver::SolveOptions options;
        options.shorten = false;
        result = s.Solve(v, deal, options);
        solver::engine::Setup(v, deal, game, start);
    }
};

// The engine's code of a found move, played from `pos`.
solver::engine::Code CodeOf(const solver::engine::Game& g, const solver::engine::State& pos, const Move& m) {
    using namespace solver::engine;
    return m.kind == Move::Kind::Deal ? DEAL : Transfer(m.from, m.to, g.Len(pos, m.from) - m.index);
}

// ---------------------------------------------------------------- incremental terms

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

// ---------------------------------------------------------------- shortening

TEST(ShortenTest, RemovesADetourThatReturnsToTheSamePosition) {
    using namespace solver::engine;
    const UnshortenedWin win(1, 1);
    ASSERT_TRUE(win.result.solved);

    Game g = win.game;
    const State start = win.start;
    std::vector<Code> line;
    State pos = start;
    for (const auto& m : win.result.moves) {
        const Code code = CodeOf(g, pos, m);
        line.push_back(code);
        g.Apply(pos, code);
    }
    ASSERT_TRUE(LineWins(g, start, line));

    // Find a run that can go to another pile and straight back, and put that
    // detour in front of the first move where it is legal.
    std::vector<Code> detoured;
    pos = start;
    for (std::size_t k = 0; k < line.size() && detoured.empty(); ++k) {
        for (int f = 0; f < g.piles && detoured.empty(); ++f) {
            for (int t = 0; t < g.piles && detoured.empty(); ++t) {
                const Code there = Transfer(f, t, 1);
                if (!g.Legal(pos, there) || g.Len(pos, f) < 2 || pos.down[f] >= g.Len(pos, f) - 1) continue;
                State after = pos;
                g.Apply(after, there);
                if (!g.Legal(after, Transfer(t, f, 1))) continue;
                detoured.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(k));
                detoured.push_back(there);
                detoured.push_back(Transfer(t, f, 1));
                detoured.insert(detoured.end(), line.begin() + static_cast<std::ptrdiff_t>(k), line.end());
            }
        }
        g.Apply(pos, line[k]);
    }
    ASSERT_FALSE(detoured.empty());
    ASSERT_TRUE(LineWins(g, start, detoured));
    const auto shorter = ShortenLine(g, start, detoured);
    EXPECT_TRUE(LineWins(g, start, shorter));
    EXPECT_LE(shorter.size(), line.size());
}

// ---------------------------------------------------------------- batches

TEST(BatchTest, SameFileWhateverTheThreadCount) {
    solver::BatchOptions options;
    options.difficulty = 11;
    options.seed = 5;
    options.count = 8;
    options.solve.maxExpanded = 100000;
    options.threads = 1;
    const auto one = solver::RunBatch(options, {});
    options.threads = 4;
    const auto four = solver::RunBatch(options, {});
    ASSERT_EQ(one.levels.size(), four.levels.size());
    EXPECT_EQ(one.unsolved, four.unsolved);
    std::set<int> ids;
    for (std::size_t i = 0; i < one.levels.size(); ++i) {
        EXPECT_EQ(one.levels[i].dump(), four.levels[i].dump());
        ids.insert(one.levels[i]["id"].get<int>());
    }
    EXPECT_EQ(ids.size(), one.levels.size());

    // The fields the level builder reads, in their order.
    ASSERT_FALSE(one.levels.empty());
    std::vector<std::string> keys;
    for (const auto& [k, val] : one.levels[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "difficulty", "cards", "steps", "moves", "difficultyRate"}));
    EXPECT_EQ(one.levels[0]["steps"].get<std::size_t>(), one.levels[0]["moves"].size());
}

}  // namespace
