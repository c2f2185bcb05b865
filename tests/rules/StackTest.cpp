// Pile spacing, compression, movable-run marks and the pile's face rules.
#include <gtest/gtest.h>

#include "support/TableFixture.h"

using namespace testing_support;

// Piles are filled through Arrange by index. Positions are read straight after the layout call,
// with no frames run in between, so these tests need each layout to be final on return.
class StackTest : public TableTest {
protected:
    void SetUp() override { Install<Spider>(4); }
    // Card offsets from the pile's own position, in cardList order from the bottom card up. The
    // bottom card sits at 0 and the fan runs into negative y.
    std::vector<float> Ys(int pile) {
        std::vector<float> ys;
        for (Card* c : S(pile)->cardList) ys.push_back(c->localPosition.y);
        return ys;
    }
};

TEST_F(StackTest, FanOfFaceDownCardsAndARun) {
    Arrange({{0, {Down(30), Down(31), Down(32), SpiderId(0, 6), SpiderId(0, 5)}}});
    EXPECT_FALSE(S(0)->FixCardSpacing());
    S(0)->UpdateSpacing(true);
    // The covered card sets the step. Three face-down cards give 12 each (12, 24, 36), then the
    // face-up 6 gives 35, which makes 71.
    EXPECT_EQ(Ys(0), (std::vector<float>{0, -12, -24, -36, -71}));
}

TEST_F(StackTest, CompressedFanUsesTheShorterSteps) {
    // down, down, 10, 3, then the run 7-6-5 of one colour code
    Arrange({{0, {Down(30), Down(31), SpiderId(1, 10), SpiderId(2, 3), SpiderId(0, 7), SpiderId(0, 6), SpiderId(0, 5)}}});
    // Far too little room for seven cards, so every step drops to its short value. The fan is
    // still 82 long, so these steps win over the limit.
    S(0)->spacingMax = 10;
    S(0)->UpdateSpacing(true);
    EXPECT_FLOAT_EQ(S(0)->spacing, 20);
    EXPECT_FLOAT_EQ(S(0)->immovableSpacing, 10);
    EXPECT_FLOAT_EQ(S(0)->faceDwonSpacing, 6);
    EXPECT_EQ(Ys(0), (std::vector<float>{0, -6, -12, -22, -42, -62, -82}));
}

TEST_F(StackTest, MovableRunAndDimming) {
    Arrange({{0, {SpiderId(1, 10), SpiderId(2, 3), SpiderId(0, 7), SpiderId(0, 6), SpiderId(0, 5)}}});
    Stack* s = S(0);
    EXPECT_EQ(s->GetMovableIndex(), 2);
    // Five cards less movable index 2 leaves the run of three.
    EXPECT_EQ(s->GetOrderedCardSize(), 3);
    EXPECT_TRUE(s->cardList[0]->cardImmovable->ActiveSelf());
    EXPECT_TRUE(s->cardList[1]->cardImmovable->ActiveSelf());
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(s->cardList[i]->cardImmovable->ActiveSelf()) << i;
    // 10 -> 3 is the immovable step, every other step the normal one
    EXPECT_EQ(Ys(0), (std::vector<float>{0, -35, -70, -105, -140}));
    // With full spacing both face-up steps are 35 and look alike. Only a compressed fan separates
    // them into 10 and 20.
    s->spacingMax = 10;
    s->UpdateSpacing(false);
    EXPECT_EQ(Ys(0), (std::vector<float>{0, -10, -30, -50, -70}));
}

TEST_F(StackTest, RunRules) {
    // A whole pile in sequence is movable from the bottom.
    Arrange({{1, {SpiderId(3, 9), SpiderId(3, 8), SpiderId(3, 7)}},
             {2, {SpiderId(2, 9), SpiderId(0, 8), SpiderId(2, 7)}},  // an 8 of another code breaks it
             {3, {Down(SpiderId(3, 9, 1)), SpiderId(3, 8, 1), SpiderId(3, 7, 1)}}});
    EXPECT_EQ(S(1)->GetMovableIndex(), 0);
    EXPECT_EQ(S(2)->GetMovableIndex(), 2);
    EXPECT_EQ(S(3)->GetMovableIndex(), 1);  // a face-down card ends the run
    // An empty pile gives index 0, just as a complete run does, so the ordered size of 0 is what
    // tells them apart.
    EXPECT_EQ(S(4)->GetMovableIndex(), 0);
    EXPECT_EQ(S(4)->GetOrderedCardSize(), 0);
}

TEST_F(StackTest, IndexQueriesAnswerNoneOutOfRange) {
    Arrange({{0, {Down(1), Down(2), 3}}});
    Stack* s = S(0);
    EXPECT_EQ(s->GetCardFromTop(0), C(3));
    EXPECT_EQ(s->GetCardFromTop(2), C(1));
    EXPECT_EQ(s->GetCardFromTop(3), nullptr);
    EXPECT_EQ(s->GetCard(-1), nullptr);
    EXPECT_EQ(s->GetCard(3), nullptr);
    EXPECT_EQ(s->GetFirstUpCardPos(), 2);
    EXPECT_EQ(s->GetIndexOfCard(C(4)), -1);
    EXPECT_EQ(S(5)->GetTopCard(), nullptr);
}

TEST_F(StackTest, StockPilesTurnCardsDown) {
    Arrange({{0, {7}}});
    Card* c = C(7);
    ASSERT_TRUE(c->isUp);
    c->RemoveFromCurrentStack();
    S(20)->AddCard(c);
    EXPECT_FALSE(c->isUp);
    // Turned up again first, because the stock left it face down and the foundation check needs a
    // face-up card to start from.
    c->Flip(true, false);
    c->RemoveFromCurrentStack();
    S(12)->AddCard(c);  // a foundation keeps the face
    EXPECT_TRUE(c->isUp);
}

TEST_F(StackTest, SaveDataAndLoad) {
    Arrange({{4, {Down(10), Down(11), 12}}});
    // Ids run from bottom to top and carry no face, so the two face-down cards look no different
    // from the 12.
    EXPECT_EQ(S(4)->GetSaveData(), (std::vector<int>{10, 11, 12}));
    S(6)->Load({10, 11, 12});
    EXPECT_EQ(S(6)->GetSize(), 3);
    EXPECT_TRUE(C(12)->ActiveSelf());
    ShareData::gameLogic->isWin = true;
    S(7)->Load({20, 21});
    EXPECT_FALSE(C(20)->ActiveSelf());  // a won game's piles are hidden
    EXPECT_FALSE(C(21)->ActiveSelf());
}

TEST_F(StackTest, RoomBelowDependsOnPositionAndOrientation) {
    // 720 x 1280 portrait: cards 65 x 93, tableau row at y 413, so the fan
    // may reach down to 640 + 413 less a quarter card.
    EXPECT_FLOAT_EQ(S(0)->localPosition.y, 413);
    // 640 is half the height of 1280. 640 + 413 is 1053, and 23 off for the quarter card leaves
    // 1030.
    EXPECT_FLOAT_EQ(S(0)->spacingMax, 1030);
    EXPECT_EQ(S(10)->spacingDirection, Stack::SpacingDirection::NONE);
    EXPECT_EQ(S(10)->shadowStyle, Stack::ShadowStyle::NONE);
    EXPECT_EQ(S(9)->spacingDirection, Stack::SpacingDirection::DOWN);
    EXPECT_EQ(S(9)->shadowStyle, Stack::ShadowStyle::BOTTOM);
}

TEST_F(StackTest, HintPositionIsOneStepBelowTheTopCard) {
    Arrange({{0, {Down(1), 2}}, {1, {}}});
    engine::Vec3 p = S(0)->GetHintCardPosition();
    EXPECT_FLOAT_EQ(p.x, S(0)->localPosition.x);
    // 12 for the covered face-down card, then 35 for the 2 that the hinted card would cover. The
    // result is in the same space as the pile's position, unlike the card offsets.
    EXPECT_FLOAT_EQ(p.y, S(0)->localPosition.y - 12 - 35);
    EXPECT_EQ(S(1)->GetHintCardPosition(), S(1)->localPosition);
}
