// The compact variant: its layout, deal, stock, runs of six, win and points.
#include <gtest/gtest.h>

#include "support/TableFixture.h"

using namespace testing_support;

// Each test starts with a fresh game of difficulty 11. Piles 0 to 5 are the columns, 6 to 13 the
// foundations, and 14 to 16 hold the stock in packets of six.
class BriskoTest : public TableTest {
protected:
    void SetUp() override {
        game = Install<Brisko>(11);
        // Connects the move message to the check for finished runs, so a test that moves a card
        // need not call TestAfterMove itself.
        EventManager::Instance().AddListener(MsgType::Game_Card_Move, [this](const Message&) { game->TestAfterMove(); });
    }
    std::vector<int> Ids(int pile) { return S(pile)->GetSaveData(); }
    Brisko* game = nullptr;
};

TEST_F(BriskoTest, PortraitLayout) {
    EXPECT_EQ(Card::width, 102);
    EXPECT_EQ(Card::height, 147);
    EXPECT_FLOAT_EQ(S(14)->localPosition.x, 207);
    EXPECT_FLOAT_EQ(S(16)->localPosition.x, 275);
    EXPECT_FLOAT_EQ(S(6)->localPosition.x, -258);
    EXPECT_FLOAT_EQ(S(13)->localPosition.x, -20);
    EXPECT_FLOAT_EQ(S(6)->localPosition.y, 507);
    // Only the outer columns are checked. If the six are evenly spread, the step is (293 + 292) /
    // 5 = 117, which leaves 15 between cards 102 wide.
    EXPECT_FLOAT_EQ(S(0)->localPosition.x, -292);
    EXPECT_FLOAT_EQ(S(5)->localPosition.x, 293);
    EXPECT_FLOAT_EQ(S(0)->localPosition.y, 315);
    EXPECT_FLOAT_EQ(Stack::defaultSpacing, 45);
}

TEST_F(BriskoTest, OpeningDeal) {
    BusRecorder bus;
    // With ids 0 to 47 in order, cards leave from the high end: pass p gives column j the id 47 -
    // 6p - j, so column 0 gets 47, 41, 35, 29, 23. Five passes use 30 cards and leave 17 down to 0
    // for the stock.
    FillDealPile(IdentityOrder(48));
    game->DealNewGame();
    RunUntilQuiet();
    for (int j = 0; j < 6; ++j) {
        std::vector<int> expected;
        for (int p = 0; p < 5; ++p) expected.push_back(47 - 6 * p - j);
        EXPECT_EQ(Ids(j), expected) << j;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(S(j)->cardList[i]->isUp, i == 4);
    }
    EXPECT_EQ(Ids(16), (std::vector<int>{17, 16, 15, 14, 13, 12}));
    EXPECT_EQ(Ids(15), (std::vector<int>{11, 10, 9, 8, 7, 6}));
    // Unlike the other two packets, the last one keeps ascending order.
    EXPECT_EQ(Ids(14), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Dealing must not announce card moves, or the listener would look for runs in the middle of
    // the deal.
    EXPECT_EQ(bus.Count(MsgType::Game_Card_Move), 0);
    EXPECT_FALSE(game->isAutoPlay);
}

TEST_F(BriskoTest, StockDealsEvenOntoAnEmptyPile) {
    SettingManager::Instance().SetRestrictedDeal(0);  // the compact variant has no such rule
    std::vector<int> stock;
    // The last id is the top of the pile, so 35 goes to column 0 and 30 to column 5. Pile 16 is
    // used up before pile 14 is touched.
    for (int id = 30; id < 36; ++id) stock.push_back(Down(id));
    Arrange({{0, {}}, {1, {1}}, {14, {Down(40)}}, {16, stock}});
    ASSERT_EQ(game->MainStackTouch(), 1);
    RunUntilQuiet();
    EXPECT_EQ(Ids(0), (std::vector<int>{35}));
    EXPECT_EQ(S(5)->GetTopCard()->Id, 30);
    for (int j = 0; j < 6; ++j) EXPECT_TRUE(S(j)->GetTopCard()->isUp);
    EXPECT_TRUE(S(16)->IsEmpty());
    EXPECT_FALSE(game->isAutoPlay);
}

TEST_F(BriskoTest, RunOfSixGoesToTheFirstEmptyFoundation) {
    // Difficulty 11: slot 1 is colour 3.
    std::vector<int> run;
    for (int r = 13; r >= 9; --r) run.push_back(BriskoId(1, r));
    // The face-down ten lies under the run and must turn up once the run leaves.
    std::vector<int> pile0 = {Down(BriskoId(0, 10))};
    pile0.insert(pile0.end(), run.begin(), run.end());
    // Pile 6 is already occupied, so the run has to go to pile 7. The missing eight waits on
    // column 1.
    Arrange({{0, pile0}, {1, {BriskoId(1, 8)}}, {6, {BriskoId(2, 8)}}});
    ShareData::MoveToStack(C(BriskoId(1, 8)), S(0), true);
    RunUntilQuiet();
    EXPECT_EQ(S(7)->GetSize(), 6);
    // The eight, last in the column, ends up at the bottom of the foundation.
    EXPECT_EQ(S(7)->cardList.front()->Rank, 8);
    EXPECT_TRUE(C(BriskoId(0, 10))->isUp);
    EXPECT_EQ(ShareData::gameScore->GetScore(), 60 + 10);

    // A single undo takes back both the collected run and the move that completed it.
    ASSERT_TRUE(ShareData::recordList->Undo());
    RunUntilQuiet();
    EXPECT_EQ(ShareData::gameScore->GetScore(), 0);  // takes back 130, floored at 0
    EXPECT_EQ(S(1)->GetSize(), 1);
    EXPECT_TRUE(S(7)->IsEmpty());
}

TEST_F(BriskoTest, RunEndingInANineStays) {
    std::vector<int> run;
    for (int r = 13; r >= 9; --r) run.push_back(BriskoId(1, r));
    Arrange({{2, run}});
    // Arranging cards is not a move, so the check is called directly. King to nine is only five
    // cards; a run must reach down to the eight.
    game->TestAfterMove();
    RunUntilQuiet();
    EXPECT_EQ(S(2)->GetSize(), 5);
    for (int f = 6; f <= 13; ++f) EXPECT_TRUE(S(f)->IsEmpty());
}

TEST_F(BriskoTest, WinWithSixCardsOnEveryFoundation) {
    std::vector<std::pair<int, std::vector<int>>> piles;
    for (int f = 0; f < 8; ++f) {
        std::vector<int> run;
        // Four slots in two copies fill eight foundations: 8 x 6 = 48 cards, the whole pack.
        for (int r = 8; r <= 13; ++r) run.push_back(BriskoId(f / 2, r, f % 2));
        piles.push_back({6 + f, run});
    }
    Arrange(piles);
    EXPECT_TRUE(game->WinTest());
    // One king missing from pile 13 is enough to refuse the win.
    C(BriskoId(3, 13, 1))->RemoveFromCurrentStack();
    EXPECT_FALSE(game->WinTest());
    // Points depend on the target: pile 13 is the last foundation and pays 130, while pile 14 is
    // stock and pays nothing.
    EXPECT_EQ(game->AddPointsToScore({C(0)}, {2}, {13}, false), 130);
    EXPECT_EQ(game->AddPointsToScore({C(0)}, {2}, {14}, false), 0);
}
