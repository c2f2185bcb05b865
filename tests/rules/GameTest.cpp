// The rule tests every variant combines, the layout arithmetic and the
// configuration errors.
#include <gtest/gtest.h>

#include "support/TableFixture.h"

using namespace testing_support;
using PM = Game::PlayMode;
using PM3 = Game::PlayMode3;

// Checks the rule helpers a variant builds on: whether a card may land on a pile, whether the
// cards from an index to the top form a run, whether a move gains nothing, and whether it was just
// made. Each rule test arranges the piles it needs on a four-suit Spider table and then asks the
// game directly. The size tests feed in screen or table widths and compare the derived figures,
// and the configuration tests use a bare game without the table fixture.
class GameTest : public TableTest {
protected:
    void SetUp() override { game = Install<Spider>(4); }  // colour of slot s is s + 1
    Spider* game = nullptr;
};

TEST_F(GameTest, Placement) {
    struct Case {
        int top;  // id on the destination, -1 for an empty pile
        int card;
        PM mode;
        PM3 dir;
        bool ok;
    };
    // Descending wants the card one rank below the top card, ascending one above, and an empty
    // pile takes the 2 as well as the king. Codes 2 and 4 are the red ones, so SAME_COLOR accepts
    // 2 on 4 but refuses 2 on 3, while ALTERNATING_COLOR accepts 2 on 3.
    const Case cases[] = {
        {-1, SpiderId(0, 13), PM::DOESNT_MATTER, PM3::DESCENDING, true},
        {-1, SpiderId(0, 2), PM::DOESNT_MATTER, PM3::DESCENDING, true},
        {SpiderId(2, 8), SpiderId(1, 7), PM::DOESNT_MATTER, PM3::DESCENDING, true},  // red 7 on dark 8
        {SpiderId(3, 8), SpiderId(1, 7), PM::DOESNT_MATTER, PM3::DESCENDING, true},  // red 7 on red 8
        {SpiderId(2, 9), SpiderId(1, 7), PM::DOESNT_MATTER, PM3::DESCENDING, false},
        {SpiderId(2, 7), SpiderId(1, 7, 1), PM::DOESNT_MATTER, PM3::DESCENDING, false},
        {SpiderId(0, 1), SpiderId(0, 13), PM::DOESNT_MATTER, PM3::DESCENDING, false},  // no wrap
        {SpiderId(3, 8), SpiderId(1, 7), PM::SAME_COLOR, PM3::DESCENDING, true},       // codes 4 and 2
        {SpiderId(2, 8), SpiderId(1, 7), PM::SAME_COLOR, PM3::DESCENDING, false},
        {SpiderId(2, 8), SpiderId(1, 7), PM::ALTERNATING_COLOR, PM3::DESCENDING, true},
        {SpiderId(3, 8), SpiderId(1, 7), PM::SAME_FAMILY, PM3::DESCENDING, false},
        {SpiderId(1, 8), SpiderId(1, 7), PM::SAME_FAMILY, PM3::DESCENDING, true},
        {SpiderId(1, 6), SpiderId(1, 7), PM::SAME_FAMILY, PM3::ASCENDING, true},
        {SpiderId(1, 8), SpiderId(1, 7), PM::SAME_FAMILY, PM3::ASCENDING, false},
    };
    for (const auto& c : cases) {
        Arrange({{0, c.top < 0 ? std::vector<int>{} : std::vector<int>{c.top}}, {1, {c.card}}});
        EXPECT_EQ(game->CanCardBePlaced(S(0), C(c.card), c.mode, c.dir), c.ok)
            << "top " << c.top << " card " << c.card << " mode " << static_cast<int>(c.mode);
    }
}

TEST_F(GameTest, RunTestFromIndexToTop) {
    struct Case {
        std::vector<int> pile;
        int index;
        bool ok;
    };
    // Only cards from the index upwards count: the same pile with a face-down 9 at the bottom
    // fails from index 0 and passes from index 1. An empty pile passes too, so a caller that needs
    // a card must check for one itself.
    const Case cases[] = {
        {{SpiderId(1, 9), SpiderId(1, 8), SpiderId(1, 7)}, 0, true},
        {{SpiderId(1, 9), SpiderId(3, 8), SpiderId(1, 7)}, 0, false},  // same colour, other suit
        {{SpiderId(1, 9), SpiderId(1, 7)}, 0, false},
        {{Down(SpiderId(1, 9)), SpiderId(1, 8), SpiderId(1, 7)}, 0, false},
        {{Down(SpiderId(1, 9)), SpiderId(1, 8), SpiderId(1, 7)}, 1, true},
        {{SpiderId(1, 9), Down(SpiderId(1, 8))}, 1, true},  // the top card alone always passes
        {{}, 0, true},
    };
    for (const auto& c : cases) {
        Arrange({{2, c.pile}});
        EXPECT_EQ(game->TestCardsUpToTop(S(2), c.index, PM::SAME_FAMILY), c.ok) << "index " << c.index;
    }
}

TEST_F(GameTest, EquivalentTarget) {
    using PM2 = Game::PlayMode2;
    // A 6 on a face-up 7 of code 3; other piles topped by a 7 of code 3 and a 7 of code 2.
    Arrange({{0, {SpiderId(2, 7), SpiderId(0, 6)}}, {1, {SpiderId(2, 7, 1)}}, {2, {SpiderId(1, 7)}},
             {3, {Down(SpiderId(3, 7)), SpiderId(0, 6, 1)}}});
    // The comparison is between the card directly beneath the six and the top card of the other
    // pile, not the six itself. A match means the move would only swap one seven for an equal one.
    Card* six = C(SpiderId(0, 6));
    EXPECT_TRUE(game->SameCardOnOtherStack(six, S(1), PM2::SAME_VALUE_AND_FAMILY));
    EXPECT_FALSE(game->SameCardOnOtherStack(six, S(2), PM2::SAME_VALUE_AND_FAMILY));
    EXPECT_FALSE(game->SameCardOnOtherStack(six, S(2), PM2::SAME_VALUE_AND_COLOR));  // codes 3 and 2
    EXPECT_TRUE(game->SameCardOnOtherStack(six, S(2), PM2::SAME_VALUE));
    EXPECT_FALSE(game->SameCardOnOtherStack(six, S(5), PM2::SAME_VALUE));  // empty pile
    // The card under it is face down: nothing to compare.
    EXPECT_FALSE(game->SameCardOnOtherStack(C(SpiderId(0, 6, 1)), S(1), PM2::SAME_VALUE));
    EXPECT_FALSE(game->SameCardOnOtherStack(C(SpiderId(2, 7)), S(1), PM2::SAME_VALUE));  // index 0
}

TEST_F(GameTest, RecentMoveLooksAtFiveEntriesButNeverTheOldest) {
    Arrange({{0, {1}}, {1, {2}}});
    RecordList& list = *ShareData::recordList;
    // Entry 0 records card 1 leaving pile 0.
    list.Add({C(1)});
    EXPECT_FALSE(game->MovementDoneRecently(C(1), S(0)));  // only the oldest entry exists
    for (int i = 0; i < 6; ++i) list.Add({C(2)});          // entries 1..6 move card 2 off pile 1
    ASSERT_EQ(list.Count(), 7u);
    EXPECT_TRUE(game->MovementDoneRecently(C(2), S(1)));
    EXPECT_FALSE(game->MovementDoneRecently(C(2), S(0)));
    // With seven entries positions 6..2 are examined: entry 2 counts, entry 1 does not.
    list.records[2].cardList[0] = C(1);
    list.records[2].originsStackList[0] = S(0);
    EXPECT_TRUE(game->MovementDoneRecently(C(1), S(0)));
    // Entry 2 gets its card back first, so the only match left lies in entry 1, just outside the
    // window. Its origin can stay pile 0, because a match needs both the card and the pile, as the
    // two checks on card 2 show.
    list.records[2].cardList[0] = C(2);
    list.records[1].cardList[0] = C(1);
    list.records[1].originsStackList[0] = S(0);
    EXPECT_FALSE(game->MovementDoneRecently(C(1), S(0)));
}

TEST_F(GameTest, CardSizeAndGaps) {
    ShareData::gameTableWidth = 720;
    // Eleven card widths share the table: 720 / 11 = 65.45, cut to 65. The expected scale is 65 /
    // 90 = 0.7222, and it reaches the cards' own scale as well as the static figure.
    game->SetUpCardWidth(false, 11, 14);
    EXPECT_EQ(Card::width, 65);
    EXPECT_NEAR(Card::scale, 0.7222, 1e-4);
    EXPECT_EQ(Card::height, 93);
    EXPECT_FLOAT_EQ(C(0)->localScale.x, Card::scale);
    EXPECT_FLOAT_EQ(S(0)->size.x, 65);
    // Ten cards of 65 leave 720 - 650 = 70, which split over 11 gaps gives 6.36, cut to 6.
    EXPECT_EQ(game->SetUpHorizontalSpacing(false, 10, 11), 6);
    EXPECT_EQ(Game::GetTopMenuHeight(true), 20);
    EXPECT_EQ(Game::GetTopMenuHeight(false), 45);
}

TEST_F(GameTest, ReferenceAndTableSizes) {
    // The short side is mapped to 720 and the long side keeps the proportion: 2400 * 720 / 1080 =
    // 1600. The margins below come off these reference figures: 1600 - 50 - 10 = 1540 upright,
    // 1600 - 50 - 50 = 1500 in landscape.
    FreshWorld(1080, 2400);
    EXPECT_EQ(ShareData::GetReferenceScreenWidth(), 720);
    EXPECT_EQ(ShareData::GetReferenceScreenHeight(), 1600);
    ShareData::SetGameTableSize(1, {0, 0, 50, 10});
    EXPECT_EQ(ShareData::GetGameTableWidth(false), 720);
    EXPECT_EQ(ShareData::GetGameTableHeight(false), 1540);
    ShareData::SetGameTableSize(3, {50, 50, 0, 0});
    EXPECT_EQ(ShareData::GetGameTableWidth(true), 1500);  // landscape: horizontal extent is the long side
    EXPECT_EQ(ShareData::GetGameTableHeight(true), 720);
    ShareData::SetGameTableSize(0, {1, 1, 1, 1});  // unknown orientation changes nothing
    EXPECT_EQ(ShareData::GetGameTableWidth(true), 1500);
}

class GameConfigErrorTest : public ::testing::Test {
protected:
    // A Spider given nothing but its shape, so the main stack and the last tableau stack are still
    // unset and their getters must throw. The ids agree with the piles used elsewhere: tableau up
    // to 9, foundations 10 to 17, stock 18 to 22.
    struct Bare : Spider {
        Bare() : Spider(Shape{9, 10, 17, 18, 22, 1, 13}) {}
    };
    // This fixture does not derive from TableTest, so it resets the shared world itself.
    void TearDown() override { ResetWorld(); }
};

TEST_F(GameConfigErrorTest, FixedMessages) {
    Bare g;
    // Turns the outcome into text, so that a call which throws nothing shows up as a plain
    // mismatch. Only GameConfigError is caught; another exception type escapes and fails the test.
    auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const GameConfigError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { g.SetCardFamilies(1, 2, 5, 3); }), "Card families can be between 1 and 4");
    EXPECT_EQ(message([&] { g.SetCardFamilies(0, 2, 3, 3); }), "Card families can be between 1 and 4");
    EXPECT_EQ(message([&] { g.GetMainStack(); }), "No main stack specified");
    EXPECT_EQ(message([&] { g.GetLastTableauId(); }), "No last tableau stack specified");
    EXPECT_EQ(message([&] { g.GetLastTableauStack(); }), "No last tableau stack specified");
    EXPECT_EQ(message([&] { g.SetCardFamilies(4, 3, 2, 1); }), "no error");
    EXPECT_EQ(g.cardDrawablesOrder, (std::array<int, 4>{4, 3, 2, 1}));
}
