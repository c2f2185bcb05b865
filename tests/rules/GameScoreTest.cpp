// Score, steps and time.
#include "rules/GameScore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support/TableFixture.h"

using namespace testing_support;

// Pins down the score keeper's arithmetic: how seconds become text, what an undo costs, how points
// come and go, and how the end bonus shrinks with the step count. The text cases need no table,
// while tests whose points depend on the pile a card leaves or enters lay out cards first. Hours
// appear from 3600 on, so 3725 reads as 1 h, 2 min and 5 s, and negative time shows as zero.
TEST(GameScore, TimeString) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (auto c : {Case{0, "00:00"}, Case{75, "01:15"}, Case{3599, "59:59"}, Case{3600, "01:00:00"},
                   Case{3725, "01:02:05"}, Case{-5, "00:00"}}) {
        EXPECT_EQ(GameScore::TimeString(c.seconds), c.text) << c.seconds;
    }
}

class GameScoreTest : public TableTest {};

TEST_F(GameScoreTest, UndoChargeFloorsAtZeroAndCountsAStep) {
    Install<Spider>(1);
    GameScore& s = *ShareData::gameScore;
    s.score = 3;
    s.Undo();
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.step, 1);
    s.score = 12;
    s.Undo();
    EXPECT_EQ(s.score, 7);
}

TEST_F(GameScoreTest, TakingBackMorePointsThanHeldLeavesZero) {
    Install<Spider>(1);
    Arrange({{0, {5}}, {10, {6}}});
    GameScore& s = *ShareData::gameScore;
    s.score = 40;
    s.Undo(C(6), S(0));  // the card goes back from a foundation: 130 taken back
    EXPECT_EQ(s.score, 0);
}

TEST_F(GameScoreTest, EndBonus) {
    struct Case {
        int difficulty, steps, bonus;
    };
    // The bonuses fit an allowance minus the steps, floored at 0: 200 for difficulties 1, 2 and 4
    // (200 - 150 = 50), but 100 for 10 and 11 (100 - 99 = 1).
    for (auto c : {Case{10, 99, 1}, Case{11, 100, 0}, Case{10, 120, 0}, Case{1, 150, 50}, Case{4, 0, 200},
                   Case{2, 250, 0}}) {
        GameScore s;
        s.score = 500;
        s.step = c.steps;
        s.AddExtraScore(c.difficulty);
        EXPECT_EQ(s.score, 500 + c.bonus) << c.difficulty << "/" << c.steps;
    }
}

// Every figure stops at its limit instead of wrapping around.
TEST_F(GameScoreTest, FiguresAtTheirLimitStayThere) {
    Install<Spider>(1);
    Arrange({{0, {Down(20), SpiderId(0, 6)}}, {1, {SpiderId(1, 7)}}});
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMaxTime = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        std::function<void(GameScore&)> act;
        std::int32_t score, step;
        std::int64_t time;
    };
    const Case cases[] = {
        {"a flip's points", [this](GameScore& s) { s.Move(C(20), S(0)); }, kMax, 0, 0},
        {"a run to a foundation", [this](GameScore& s) { s.Move(C(SpiderId(0, 6)), S(10)); }, kMax, 0, 0},
        {"the end bonus", [](GameScore& s) { s.AddExtraScore(1); }, kMax, 0, 0},
        {"a step", [](GameScore& s) { s.AddStep(); }, kMax, kMax, 0},
        {"an undo", [](GameScore& s) { s.Undo(); }, kMax - 5, kMax, 0},
        {"a second", [](GameScore& s) { s.AddSecond(); }, kMax, 0, kMaxTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScore s;
        s.score = kMax;
        // A case's step and time serve as both the starting and the expected value: a figure at
        // its limit must stay there, and one the action does not touch must stay 0. Only the score
        // starts at the limit in every case.
        s.step = c.step;
        s.time = c.time;
        c.act(s);
        EXPECT_EQ(s.score, c.score);
        EXPECT_EQ(s.step, c.step);
        EXPECT_EQ(s.time, c.time);
    }
    // The text stops growing earlier than the counter: times beyond the 32-bit maximum read the
    // same as that maximum.
    EXPECT_EQ(GameScore::TimeString(kMaxTime), GameScore::TimeString(kMax));
}
