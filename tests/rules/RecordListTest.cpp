// The undo history and its saved form.
#include "rules/RecordList.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support/TableFixture.h"

using namespace testing_support;

class RecordListTest : public TableTest {
protected:
    void SetUp() override { Install<Spider>(4); }
};

TEST_F(RecordListTest, AddToLastEntryPutsTheNewGroupFirst) {
    RecordList list;
    Arrange({{0, {1, 2}}, {1, {3}}});
    list.AddToLastEntry({C(1)}, {S(0)});  // no entry yet: a new one, all group 0
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.records[0].moveOrder, (std::vector<int>{0}));
    list.Add({C(3)});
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

TEST_F(RecordListTest, MoveAndUndoRestoreThePilesAndTheScore) {
    Arrange({{0, {Down(20), SpiderId(0, 6)}}, {1, {SpiderId(1, 7)}}});
    BusRecorder bus;
    ShareData::movingCards->Add(C(SpiderId(0, 6)));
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

TEST_F(RecordListTest, ReversedRecordAndNoRecordOptions) {
    Arrange({{0, {1, 2}}, {1, {}}});
    ShareData::MoveToStack(std::vector<Card*>{C(1), C(2)}, S(1), ShareData::OPTION_REVERSED_RECORD, false);
    ASSERT_EQ(ShareData::recordList->Count(), 1u);
    EXPECT_EQ(ShareData::recordList->records[0].cardList, (std::vector<Card*>{C(2), C(1)}));
    ShareData::MoveToStack(std::vector<Card*>{C(1), C(2)}, S(2), ShareData::OPTION_NO_RECORD, false);
    EXPECT_EQ(ShareData::recordList->Count(), 1u);
    EXPECT_EQ(S(2)->GetSize(), 2);
}

TEST_F(RecordListTest, SaveAndLoadTheHistory) {
    Arrange({{0, {1, 2}}, {1, {3}}});
    RecordList& list = *ShareData::recordList;
    list.Add({C(1), C(2)});
    list.AddToLastEntry({C(3)}, {S(1)});
    list.AddFlip(C(4));
    auto saved = list.GetSaveData();
    ASSERT_EQ(saved.size(), 1u);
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
                                      RecordSaveData{{1, 2}, {0}, {0}, {}}, RecordSaveData{{1}, {0}, {0, 0}, {}},
                                      RecordSaveData{std::vector<int>(105, 1), std::vector<int>(105, 0), {}, {}},
                                      RecordSaveData{{1}, {0}, {0}, std::vector<int>(105, 4)}}) {
        EXPECT_FALSE(loaded.Load({saved[0], bad}));
        EXPECT_EQ(loaded.Count(), 0u);
    }
}

// An entry whose groups are not in order still goes back lowest group first,
// each group's cards in their order, and the whole entry in one request.
TEST_F(RecordListTest, GroupsGoBackLowestFirstWhateverTheirOrderInTheEntry) {
    Arrange({{0, {}}, {1, {}}, {2, {}}, {3, {1, 2, 3, 4, 5}}});
    RecordList& list = *ShareData::recordList;
    ASSERT_TRUE(list.Load({RecordSaveData{{1, 2, 3, 4, 5}, {0, 1, 0, 2, 1}, {2, 0, 1, 0, 0}, {}}}));
    // Group 0 (cards 2, 4, 5) to piles 1, 2, 1 first, then group 1 (card 3)
    // to pile 0, then group 2 (card 1) on top of it.
    ASSERT_TRUE(list.Undo());
    RunUntilQuiet();
    EXPECT_EQ(S(0)->GetSaveData(), (std::vector<int>{3, 1}));
    EXPECT_EQ(S(1)->GetSaveData(), (std::vector<int>{2, 5}));
    EXPECT_EQ(S(2)->GetSaveData(), (std::vector<int>{4}));
    EXPECT_TRUE(S(3)->IsEmpty());
    EXPECT_EQ(list.Count(), 0u);
}
