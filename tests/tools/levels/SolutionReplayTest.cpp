#include <gtest/gtest.h>

#include "flow/autoplay/LevelOriginal.h"
#include "flow/autoplay/MoveRecord.h"
#include "flow/autoplay/SolutionCode.h"
#include "tests/tools/levels/LevelsFixture.h"
#include "tools/levels/SolutionReplay.h"

namespace {

using levels_test::FileText;
using levels_test::Solved;

class SolverSolutionTest : public ::testing::TestWithParam<int> {};

// The solver has its own model of the rules; the game's rules engine is the
// judge. Every line the solver writes must be playable move by move and win.
TEST_P(SolverSolutionTest, ReplaysToAWinThroughTheRulesEngine) {
    const int difficulty = GetParam();
    std::string error;
    auto levels = ParseLevelOriginals(FileText(Solved(difficulty)), &error);
    ASSERT_TRUE(levels) << error;
    ASSERT_FALSE(levels->empty()) << "the solver won none of the test deals";
    levels::SolutionReplay replay(difficulty);
    for (const LevelOriginal& l : *levels) {
        EXPECT_EQ(l.difficulty, difficulty);
        EXPECT_EQ(replay.Check(l.cards, l.moves), "") << "deal " << l.id;
    }
}

// The compact form the level database stores must give back a line that
// still wins, move for move.
TEST_P(SolverSolutionTest, CompactFormDecodesToALineThatStillWins) {
    const int difficulty = GetParam();
    auto levels = ParseLevelOriginals(FileText(Solved(difficulty)));
    ASSERT_TRUE(levels && !levels->empty());
    levels::SolutionReplay replay(difficulty);
    for (const LevelOriginal& l : *levels) {
        SCOPED_TRACE("deal " + std::to_string(l.id));
        std::string error;
        auto blob = solution_code::Encode(l.GetMoveRecords(), &error);
        ASSERT_TRUE(blob) << error;
        EXPECT_LE(blob->size(), 5 + 2 * l.moves.size());
        auto decoded = solution_code::Decode(*blob, &error);
        ASSERT_TRUE(decoded) << error;
        std::vector<std::string> texts;
        for (const MoveRecord& m : *decoded) texts.push_back(m.ToMoveText());
        EXPECT_EQ(texts, l.moves);
        EXPECT_EQ(replay.Check(l.cards, texts), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, SolverSolutionTest, ::testing::Values(1, 2, 4, 10, 11),
                         [](const auto& p) { return "Difficulty" + std::to_string(p.param); });

TEST(SolutionReplayCheck, AWinningLineCutShortIsNotAWin) {
    auto levels = ParseLevelOriginals(FileText(Solved(11)));
    ASSERT_TRUE(levels && !levels->empty());
    LevelOriginal l = levels->front();
    levels::SolutionReplay replay(11);
    l.moves.pop_back();
    EXPECT_NE(replay.Check(l.cards, l.moves).find("not won"), std::string::npos);
    // The table is dealt afresh for every check.
    EXPECT_EQ(replay.Check(levels->front().cards, levels->front().moves), "");
}

}  // namespace
