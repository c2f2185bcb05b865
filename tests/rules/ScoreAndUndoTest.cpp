// Score, steps and time; the undo history and its saved form.
#include <gtest/gtest.h>

#include "support/TableFixture.h"

using namespace testing_support;

// Follows points and history through a move and its undo. The score tests work on the score object
// directly, while the undo tests arrange piles, move cards through the shared helpers and then
// look at the piles, the score and the recorded entry. A move adds an entry unless told not to, a
// flip attaches to the latest entry, and undoing removes that entry again. The saved form must
// load back to the same history or be refused as a whole.
TEST(GameScoreText, TimeString) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (auto c : {Case{0, "00:00"}, Case{75, "01:15"}, Case{3599, "59:59"}, Case{3600, "01:00:00"},
                   Case{3725, "01:02:05"}, Case{-5, "00:00"}}) {
        EXPECT_EQ(GameScore::TimeString(c.seconds), c.text) << c.seconds;
    }
}

class ScoreTest : public TableTest {};

TEST_F(ScoreTest, UndoChargeFloorsAtZeroAndCountsAStep) {
    Install<Spider>(1);
    GameScore& s = *ShareData::gameScore;
    // The charge is 5, so 3 would become -2 and is held at 0, while 12 becomes 7 further down.
    s.score = 3;
    s.Undo();
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.step, 1);
    s.score = 12;
    s.Undo();
    EXPECT_EQ(s.score, 7);
}

TEST_F(ScoreTest, TakingBackMorePointsThanHeldLeavesZero) {
    Install<Spider>(1);
    Arrange({{0, {5}}, {10, {6}}});
    GameScore& s = *ShareData::gameScore;
    s.score = 40;
    s.Undo(C(6), S(0));  // the card goes back from a foundation: 130 taken back
    EXPECT_EQ(s.score, 0);
}

TEST_F(ScoreTest, EndBonus) {
    struct Case {
        int difficulty, steps, bonus;
    };
    for (auto c : {Case{10, 99, 1}, Case{11, 100, 0}, Case{10, 120, 0}, Case{1, 150, 50}, Case{4, 0, 200},
                   Case{2, 250, 0}}) {
        // A fresh object per case keeps one bonus from running into the next; the 500 held
        // beforehand shows that the bonus is added to the score and does not replace it.
        GameScore s;
        s.score = 500;
        s.step = c.steps;
        s.AddExtraScore(c.difficulty);
        EXPECT_EQ(s.score, 500 + c.bonus) << c.difficulty << "/" << c.steps;
    }
}

class UndoTest : public TableTest {
protected:
    void SetUp() override { Install<Spider>(4); }
};

TEST_F(UndoTest, AddToLastEntryPutsTheNewGroupFirst) {
    RecordList list;
    Arrange({{0, {1, 2}}, {1, {3}}});
    list.AddToLastEntry({C(1)}, {S(0)});  // no entry yet: a new one, all group 0
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.records[0].moveOrder, (std::vector<int>{0}));
    list.Add({C(3)});
    // The new cards go in front as group 0 and the group already there moves up: card 3 changes
    // from 0 to 1. Undo works from the lowest group, so what was added last goes back first.
    list.AddToLastEntry({C(1), C(2)}, {S(0), S(0)});
    const auto& r = list.records.back();
    EXPECT_EQ(r.cardList, (std::vector<Card*>{C(1), C(2), C(3)}));
    EXPECT_EQ(r.moveOrder, (std::vector<int>{0, 0, 1}));
    list.AddFlip(C(9));
    EXPECT_EQ(r.flipCards, (std::vector<Card*>{C(9)}));
    RecordList empty;
    empty.AddFlip(C(9));  // nothing to attach it to
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_FALSE(empty.Undo());
}

TEST_F(UndoTest, MoveAndUndoRestoreThePilesAndTheScore) {
    Arrange({{0, {Down(20), SpiderId(0, 6)}}, {1, {SpiderId(1, 7)}}});
    BusRecorder bus;
    ShareData::movingCards->Add(C(SpiderId(0, 6)));
    // Taking the six away uncovers card 20, which turns up and earns the 10 points checked below.
    // The undo must reverse the flip and the points as well as the move.
    ShareData::movingCards->MoveToDestination(S(1), false);
    EXPECT_EQ(bus.Count(MsgType::Game_Card_Move), 1);  // posted before returning without animation
    EXPECT_TRUE(C(20)->isUp);
    EXPECT_EQ(ShareData::gameScore->score, 10);
    ASSERT_TRUE(ShareData::recordList->Undo());
    RunUntilQuiet();
    EXPECT_EQ(S(0)->GetSaveData(), (std::vector<int>{20, SpiderId(0, 6)}));
    EXPECT_FALSE(C(20)->isUp);
    EXPECT_EQ(ShareData::gameScore->score, 0);
    EXPECT_EQ(bus.Count(MsgType::Game_Card_Move), 1);  // an undo posts nothing
    EXPECT_EQ(ShareData::recordList->Count(), 0u);
}

TEST_F(UndoTest, ReversedRecordAndNoRecordOptions) {
    Arrange({{0, {1, 2}}, {1, {}}});
    ShareData::MoveToStack(std::vector<Card*>{C(1), C(2)}, S(1), ShareData::OPTION_REVERSED_RECORD, false);
    ASSERT_EQ(ShareData::recordList->Count(), 1u);
    EXPECT_EQ(ShareData::recordList->records[0].cardList, (std::vector<Card*>{C(2), C(1)}));
    // The cards still travel, but the history keeps its single entry, so an undo would not know
    // about this move.
    ShareData::MoveToStack(std::vector<Card*>{C(1), C(2)}, S(2), ShareData::OPTION_NO_RECORD, false);
    EXPECT_EQ(ShareData::recordList->Count(), 1u);
    EXPECT_EQ(S(2)->GetSize(), 2);
}

TEST_F(UndoTest, SaveAndLoadTheHistory) {
    Arrange({{0, {1, 2}}, {1, {3}}});
    RecordList& list = *ShareData::recordList;
    list.Add({C(1), C(2)});
    list.AddToLastEntry({C(3)}, {S(1)});
    list.AddFlip(C(4));
    auto saved = list.GetSaveData();
    ASSERT_EQ(saved.size(), 1u);
    // The lists hold card ids, origin piles, group numbers and flipped cards. The first three run
    // in parallel: card 3 came from pile 1 in group 0, cards 1 and 2 from pile 0 in group 1.
    EXPECT_EQ(saved[0], (RecordSaveData{{3, 1, 2}, {1, 0, 0}, {0, 1, 1}, {4}}));

    RecordList loaded;
    ASSERT_TRUE(loaded.Load(saved));
    EXPECT_EQ(loaded.GetSaveData(), saved);
    // Missing group numbers load as group 0.
    ASSERT_TRUE(loaded.Load({RecordSaveData{{1, 2}, {0, 0}, {}, {}}}));
    EXPECT_EQ(loaded.records[0].moveOrder, (std::vector<int>{0, 0}));
    // Ids outside the table refuse the whole history.
    for (const RecordSaveData& bad : {RecordSaveData{{104}, {0}, {0}, {}}, RecordSaveData{{-1}, {0}, {0}, {}},
                                      RecordSaveData{{1}, {23}, {0}, {}}, RecordSaveData{{1}, {0}, {0}, {999}},
                                      RecordSaveData{{1, 2}, {0}, {0}, {}}}) {
        // The good entry comes first, so a loader that kept what it had read before the error
        // would leave a count of 1. Ids 104 and 23 are the first past the 104 cards and 23 piles,
        // and two cards with one origin fail on length.
        EXPECT_FALSE(loaded.Load({saved[0], bad}));
        EXPECT_EQ(loaded.Count(), 0u);
    }
}
