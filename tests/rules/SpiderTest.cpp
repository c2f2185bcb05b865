// The classic variant: layout, opening deal, stock deals, completed runs with
// their undo, double-tap targets, hint search, win test and points.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "player/SettingManager.h"
#include "support/TableFixture.h"
#include "present/sound/SoundManager.h"

using namespace testing_support;

// Plays the classic game on a real table: piles 0 to 9 are the tableau, 10 to 17 the foundations
// and 18 to 22 the stock, where 18 also holds the full deck before the opening deal. A test calls
// Setup first, then either deals a known card order or arranges piles by hand. Deals and animated
// moves run on virtual time, so most results are read after RunUntilQuiet. Completed runs are
// collected only when TestAfterMove is called, directly or through the listener that reacts to
// each finished move.
class SpiderTest : public TableTest {
protected:
    Spider* Setup(int difficulty, bool landscape = false) {
        game = Install<Spider>(difficulty, landscape);
        return game;
    }
    // What the application controller does after every finished move.
    void RunAfterMoveTests() {
        // The listener looks up game when a message arrives, so Setup must have run before the
        // first move is posted.
        EventManager::Instance().AddListener(MsgType::Game_Card_Move, [this](const Message&) { game->TestAfterMove(); });
    }
    // Runs the opening deal to its end; a test that checks the state during the deal has to make
    // these calls itself.
    void Deal(const std::vector<int>& order) {
        FillDealPile(order);
        game->DealNewGame();
        RunUntilQuiet();
    }
    std::vector<int> Ids(int pile) { return S(pile)->GetSaveData(); }
    Spider* game = nullptr;
};

struct PileAt {
    int id;
    float x, y;
};

TEST_F(SpiderTest, PortraitLayout) {
    Setup(1);
    EXPECT_EQ(Card::width, 65);
    EXPECT_EQ(Card::height, 93);
    // Tableau piles stand one card plus one gap apart: 65 + 6 = 71, and -320 + 9 * 71 = 319. The
    // foundations overlap, 21 apart from -295 to -148.
    for (PileAt p : {PileAt{18, 220, 534}, PileAt{22, 306, 534}, PileAt{10, -295, 534}, PileAt{17, -148, 534},
                     PileAt{0, -320, 413}, PileAt{9, 319, 413}}) {
        EXPECT_FLOAT_EQ(S(p.id)->localPosition.x, p.x) << p.id;
        EXPECT_FLOAT_EQ(S(p.id)->localPosition.y, p.y) << p.id;
    }
    EXPECT_TRUE(S(0)->bgImage->ActiveSelf());
    EXPECT_FALSE(S(10)->bgImage->ActiveSelf());
    EXPECT_FALSE(S(18)->bgImage->ActiveSelf());
}

TEST_F(SpiderTest, LeftHandMirrorsTheSideElements) {
    Setup(1);
    SettingManager::Instance().SetLeftHand(0);
    // The new setting takes effect on the piles when they are laid out again. The foundation row
    // is mirrored as a block and still runs left to right: pile 10 takes the mirror of 17's -148,
    // and pile 17 that of 10's -295.
    game->SetStacks(false);
    EXPECT_FLOAT_EQ(S(18)->localPosition.x, -295);
    EXPECT_FLOAT_EQ(S(10)->localPosition.x, 148);
    EXPECT_FLOAT_EQ(S(17)->localPosition.x, 295);
    EXPECT_FLOAT_EQ(S(0)->localPosition.x, -320);  // the tableau stays centred
}

TEST_F(SpiderTest, LandscapeLayout) {
    Setup(1, true);
    EXPECT_EQ(Card::width, 91);
    EXPECT_EQ(Card::height, 131);
    // The side piles now form a column at x 580 and step downwards, the foundations by 18 and the
    // stock by 16. The tableau pitch is 105, so -526 + 9 * 105 = 419.
    for (PileAt p : {PileAt{18, 580, -86}, PileAt{22, 580, -150}, PileAt{10, 580, 260}, PileAt{17, 580, 134},
                     PileAt{0, -526, 275}, PileAt{9, 419, 275}}) {
        EXPECT_FLOAT_EQ(S(p.id)->localPosition.x, p.x) << p.id;
        EXPECT_FLOAT_EQ(S(p.id)->localPosition.y, p.y) << p.id;
    }
    EXPECT_FLOAT_EQ(Stack::defaultSpacing, 50);
}

TEST_F(SpiderTest, OpeningDealPutsEveryCardInItsPlace) {
    Setup(2);
    BusRecorder bus;
    FillDealPile(IdentityOrder(104));
    game->DealNewGame();
    EXPECT_TRUE(game->isAutoPlay);
    // The first card leaves at once, within the call.
    EXPECT_EQ(S(0)->GetSize(), 1);
    RunUntilQuiet();
    EXPECT_FALSE(game->isAutoPlay);
    for (int j = 0; j < 10; ++j) {
        std::vector<int> expected;
        // Four piles of six and six of five make 54 cards, which leaves 50 for the stock.
        int n = j < 4 ? 6 : 5;
        // Cards leave from the top of the deck, id 103 first, one to each pile per round. The last
        // card dealt is at p = 5 on pile 3: 103 - 50 - 3 = 50.
        for (int p = 0; p < n; ++p) expected.push_back(103 - 10 * p - j);
        EXPECT_EQ(Ids(j), expected) << "pile " << j;
        for (int i = 0; i < n; ++i) EXPECT_EQ(S(j)->cardList[i]->isUp, i == n - 1) << "pile " << j << " card " << i;
    }
    auto range = [](int hi, int lo) {
        std::vector<int> v;
        for (int i = hi; i >= lo; --i) v.push_back(i);
        return v;
    };
    EXPECT_EQ(Ids(22), range(49, 40));
    EXPECT_EQ(Ids(21), range(39, 30));
    EXPECT_EQ(Ids(20), range(29, 20));
    EXPECT_EQ(Ids(19), range(19, 10));
    // Pile 18 keeps its last ten cards where they lay, so they stay in ascending order, while the
    // other stock piles were filled from the top and come out reversed.
    EXPECT_EQ(Ids(18), IdentityOrder(10));
    for (int s = 18; s <= 22; ++s)
        for (Card* c : S(s)->cardList) EXPECT_FALSE(c->isUp);
    // The opening deal is not a move: it posts nothing, earns nothing for the cards it turns up
    // and leaves nothing to undo.
    EXPECT_EQ(bus.Count(MsgType::Game_Card_Move), 0);
    EXPECT_EQ(ShareData::recordList->Count(), 0u);
    EXPECT_EQ(ShareData::gameScore->GetScore(), 0);
    // The whole deal takes about a second of virtual time.
    EXPECT_LT(engine::Engine::Current().NowSeconds(), 1.5);
}

TEST_F(SpiderTest, StockDealsFromTheHighestPileAndUndoesWithoutAnimation) {
    Setup(1);
    RunAfterMoveTests();
    Deal(IdentityOrder(104));
    BusRecorder bus;
    ASSERT_EQ(game->MainStackTouch(), 1);
    EXPECT_TRUE(game->isAutoPlay);
    RunUntilQuiet();
    EXPECT_FALSE(game->isAutoPlay);
    for (int j = 0; j < 10; ++j) {
        // Pile 22 holds 49 down to 40 with 40 on top, so pile 0 gets 40 and pile 9 gets 49.
        EXPECT_EQ(S(j)->GetTopCard()->Id, 40 + j) << j;
        EXPECT_TRUE(S(j)->GetTopCard()->isUp);
    }
    EXPECT_TRUE(S(22)->IsEmpty());
    // Ten cards travel, but they count as one move with one history entry, so a single undo takes
    // the whole deal back.
    EXPECT_EQ(bus.Count(MsgType::Game_Card_Move), 1);
    ASSERT_EQ(ShareData::recordList->Count(), 1u);
    EXPECT_EQ(ShareData::gameScore->GetScore(), 0);

    ASSERT_EQ(game->MainStackTouch(), 1);
    RunUntilQuiet();
    EXPECT_EQ(S(0)->GetTopCard()->Id, 30);  // pile 21's top card goes to pile 0
    ASSERT_EQ(game->MainStackTouch(), 1);
    RunUntilQuiet();
    EXPECT_EQ(S(0)->GetTopCard()->Id, 20);

    // Undoing a deal puts the cards straight back on their stock pile.
    ASSERT_TRUE(ShareData::recordList->Undo());
    // Read without running the engine first: the cards must be back, face down and idle, as soon
    // as Undo returns.
    EXPECT_EQ(Ids(20), (std::vector<int>{29, 28, 27, 26, 25, 24, 23, 22, 21, 20}));
    for (Card* c : S(20)->cardList) {
        EXPECT_FALSE(c->isUp);
        EXPECT_TRUE(c->IsIdel());
    }
    EXPECT_EQ(S(0)->GetTopCard()->Id, 30);
}

TEST_F(SpiderTest, RestrictedDealRefusesWithAnEmptyPile) {
    Setup(1);
    std::vector<std::pair<int, std::vector<int>>> piles = {{0, {}}, {18, {Down(90), Down(91)}}};
    for (int j = 1; j < 10; ++j) piles.push_back({j, {j}});
    std::vector<int> stock;
    for (int id = 70; id < 80; ++id) stock.push_back(Down(id));
    piles.push_back({22, stock});
    Arrange(piles);
    EXPECT_EQ(game->MainStackTouch(), 1);  // off by default: deals onto the empty pile too
    RunUntilQuiet();
    EXPECT_EQ(Ids(0), (std::vector<int>{79}));

    // Replaces the entry for pile 22, so the same ten cards now lie on pile 21 and pile 0 is empty
    // again.
    piles.back() = {21, stock};
    Arrange(piles);
    // Zero switches this setting on; the deal above went through before it was set.
    SettingManager::Instance().SetRestrictedDeal(0);
    EXPECT_EQ(game->MainStackTouch(), -1);
    EXPECT_FALSE(game->isAutoPlay);
    EXPECT_EQ(S(21)->GetSize(), 10);

    Arrange({{1, {5}}, {18, {}}, {21, stock}});
    // Pile 18 is the last to be dealt, so its being empty ends the stock even though pile 21 holds
    // cards here. This answer comes before the restriction, which is still on and would give -1
    // for the empty tableau piles.
    EXPECT_EQ(game->MainStackTouch(), 0);  // the deal pile is empty: nothing more to deal
}

class SpiderRuns : public SpiderTest {
protected:
    void SetUp() override {
        Setup(4);
        RunAfterMoveTests();
    }
    // King down to two of slot 1 (colour 2), face up.
    static std::vector<int> KingToTwo(int slot, int deck = 0) {
        // The ace is left out, so a test can complete the run itself by adding it or moving it in.
        std::vector<int> v;
        for (int r = 13; r >= 2; --r) v.push_back(SpiderId(slot, r, deck));
        return v;
    }
};

TEST_F(SpiderRuns, CompletedRunGoesToAFoundationAndOneUndoTakesAllBack) {
    std::vector<int> pile0 = {Down(SpiderId(0, 5)), Down(SpiderId(2, 9))};
    for (int id : KingToTwo(1)) pile0.push_back(id);
    Arrange({{0, pile0}, {1, {Down(SpiderId(3, 4)), SpiderId(1, 1)}}, {2, {SpiderId(0, 12)}}});
    Card* ace = C(SpiderId(1, 1));
    ShareData::movingCards->Add(ace);
    // The ace's arrival posts the move message, the listener runs TestAfterMove, and that finds
    // king to ace on pile 0. The run leaves from its top card, so the ace ends up at the bottom of
    // foundation 10 and the king on top.
    ShareData::movingCards->MoveToDestination(S(0), true);
    EXPECT_TRUE(C(SpiderId(3, 4))->isUp);  // the card under the ace turns up at once
    RunUntilQuiet();

    ASSERT_EQ(S(10)->GetSize(), 13);
    EXPECT_EQ(S(10)->cardList.front()->Rank, 1);
    EXPECT_EQ(S(10)->GetTopCard()->Rank, 13);
    EXPECT_EQ(Ids(0), (std::vector<int>{SpiderId(0, 5), SpiderId(2, 9)}));
    EXPECT_TRUE(C(SpiderId(2, 9))->isUp);
    EXPECT_FALSE(game->isAutoPlay);
    // 10 for the card under the ace, 130 for the run and 10 for the card the run uncovers.
    EXPECT_EQ(ShareData::gameScore->GetScore(), 10 + 130 + 10);
    ASSERT_EQ(ShareData::recordList->Count(), 1u);
    EXPECT_EQ(engine::Audio::Requested().back(), SoundRes::cardbacksite);

    // The run shares the ace's history entry. It has to return to pile 0 before the ace goes on to
    // pile 1, or the ace would not be there to move.
    ASSERT_TRUE(ShareData::recordList->Undo());
    RunUntilQuiet();
    EXPECT_EQ(ShareData::recordList->Count(), 0u);
    EXPECT_TRUE(S(10)->IsEmpty());
    EXPECT_FALSE(C(SpiderId(2, 9))->isUp);
    EXPECT_FALSE(C(SpiderId(3, 4))->isUp);
    EXPECT_EQ(Ids(1), (std::vector<int>{SpiderId(3, 4), SpiderId(1, 1)}));
    std::vector<int> expected0 = {SpiderId(0, 5), SpiderId(2, 9)};
    for (int id : KingToTwo(1)) expected0.push_back(id);
    EXPECT_EQ(Ids(0), expected0);
    EXPECT_EQ(ShareData::gameScore->GetScore(), 0);
}

TEST_F(SpiderRuns, TwoRunsFoundInOneTestUseDifferentFoundations) {
    std::vector<int> a = KingToTwo(1), b = KingToTwo(2);
    a.push_back(SpiderId(1, 1));
    b.push_back(SpiderId(2, 1));
    Arrange({{3, a}, {7, b}});
    game->TestAfterMove();
    RunUntilQuiet();
    // Pile 3 is collected to the first foundation, and the run on pile 7 must pass over it
    // although both are found in the same call.
    EXPECT_EQ(S(10)->GetSize(), 13);
    EXPECT_EQ(S(11)->GetSize(), 13);
    EXPECT_EQ(S(10)->GetTopCard()->Color, 2);
    EXPECT_EQ(S(11)->GetTopCard()->Color, 3);
}

TEST_F(SpiderRuns, IncompleteRunsStay) {
    std::vector<int> mixed = KingToTwo(1);
    // Index 5 counts down from the king: 13 - 5 = 8.
    mixed[5] = SpiderId(3, 8);  // an 8 of code 4: same colour, other suit
    mixed.push_back(SpiderId(1, 1));
    std::vector<int> covered = KingToTwo(2);
    covered.push_back(SpiderId(2, 1));
    covered.push_back(SpiderId(0, 5));  // something lies on the ace
    Arrange({{0, mixed}, {1, covered}});
    game->TestAfterMove();
    RunUntilQuiet();
    EXPECT_TRUE(S(10)->IsEmpty());
    EXPECT_EQ(S(0)->GetSize(), 13);
    EXPECT_EQ(S(1)->GetSize(), 14);
}

TEST_F(SpiderRuns, WinNeedsEveryFoundationFull) {
    std::vector<std::pair<int, std::vector<int>>> piles;
    for (int f = 0; f < 8; ++f) {
        std::vector<int> run;
        for (int r = 1; r <= 13; ++r) run.push_back(SpiderId(f % 4, r, f / 4));
        // Holds back the king of the last foundation, so 103 cards are in place and the game is
        // not yet won.
        if (f == 7) run.pop_back();
        piles.push_back({10 + f, run});
    }
    Arrange(piles);
    EXPECT_FALSE(game->WinTest());
    S(17)->AddCard(C(SpiderId(3, 13, 1)));
    EXPECT_TRUE(game->WinTest());
}

TEST_F(SpiderTest, DoubleTapPrefersTheLongestSameSuitRun) {
    Setup(4);
    int five = SpiderId(0, 5);
    // Pile 9 has the highest id but another suit. Piles 3 and 7 both match the five's suit, and
    // the four-card run 9 to 6 on pile 7 beats the two cards on pile 3.
    std::vector<std::pair<int, std::vector<int>>> base = {
        {0, {five}},
        {3, {SpiderId(0, 7), SpiderId(0, 6)}},
        {7, {SpiderId(0, 9), SpiderId(0, 8), SpiderId(0, 7, 1), SpiderId(0, 6, 1)}},
        {9, {SpiderId(1, 6)}},
    };
    Arrange(base);
    ASSERT_NE(game->DoubleTapTest(C(five)), nullptr);
    EXPECT_EQ(game->DoubleTapTest(C(five))->id, 7);
    Arrange({{0, {five}}, {9, {SpiderId(1, 6)}}, {4, {SpiderId(2, 6)}}});
    EXPECT_EQ(game->DoubleTapTest(C(five))->id, 9);  // other suits: the highest id
    Arrange({{0, {five}}, {2, {SpiderId(2, 9)}}});
    EXPECT_EQ(game->DoubleTapTest(C(five))->id, 1);  // no six: the first empty pile
    auto tap = game->DoubleTap(C(five));
    ASSERT_TRUE(tap.has_value());
    EXPECT_EQ(*tap, CardAndStack(five, 1));
}

TEST_F(SpiderTest, HintSearch) {
    Setup(4);
    auto fillRest = [](std::vector<std::pair<int, std::vector<int>>> piles) {
        // Keep every other tableau pile busy so no empty-pile hint appears.
        int filler = SpiderId(3, 2, 1);
        for (int j = 0; j < 10; ++j) {
            bool used = false;
            for (auto& p : piles) used |= p.first == j;
            if (!used) piles.push_back({j, {Down(filler--)}});
        }
        return piles;
    };
    int six = SpiderId(0, 6);
    Arrange(fillRest({{0, {six}}, {1, {SpiderId(1, 7)}}}));
    EXPECT_FALSE(game->HintTest().has_value()) << "a whole pile onto another suit";
    Arrange(fillRest({{0, {SpiderId(0, 7), six}}, {1, {SpiderId(0, 7, 1)}}}));
    EXPECT_FALSE(game->HintTest().has_value()) << "a six off a seven onto an equal seven";

    int five = SpiderId(1, 5);
    // Unlike the lone six above, this five lies on a face-down card, so moving it turns one up and
    // is worth a hint even onto another suit.
    Arrange(fillRest({{0, {Down(SpiderId(2, 11)), five}}, {1, {SpiderId(0, 6)}}}));
    EXPECT_EQ(game->HintTest(), CardAndStack(five, 1));
    Arrange(fillRest({{0, {Down(SpiderId(2, 11)), five}}, {1, {SpiderId(0, 6)}}, {2, {SpiderId(1, 6)}}}));
    EXPECT_EQ(game->HintTest(), CardAndStack(five, 2)) << "a later pile of the card's own suit wins";
    // Asking again gives the same answer: the search remembers nothing.
    EXPECT_EQ(game->HintTest(), CardAndStack(five, 2));
}

TEST_F(SpiderTest, EmptyPileHintSkipsARunJustMovedOffIt) {
    Setup(4);
    int nine = SpiderId(0, 9);
    std::vector<std::pair<int, std::vector<int>>> piles = {{0, {Down(SpiderId(2, 2)), nine, SpiderId(0, 8)}}};
    for (int j = 1; j < 9; ++j) piles.push_back({j, {Down(SpiderId(3, j, 1))}});
    Arrange(piles);
    EXPECT_EQ(game->HintTest(), CardAndStack(nine, 9));
    ShareData::recordList->Add({C(SpiderId(3, 1, 1))});  // the oldest entry is never examined
    // Written by hand because Add would record the nine's present pile, 0, as its origin. The
    // entry says the nine has just left pile 9, so sending it back there would only repeat the
    // move in reverse.
    ShareData::recordList->records.push_back({{C(nine)}, {S(9)}, {0}, {}, nullptr});
    EXPECT_FALSE(game->HintTest().has_value());
}

TEST_F(SpiderTest, Points) {
    Setup(1);
    struct Case {
        std::vector<int> origins, destinations;
        int points;
    };
    // Equal origin and destination stands for a flip, worth 10 per card. Reaching a foundation
    // pays 130 once, not per card, so two cards to pile 10 give 130, and a flip plus a run gives
    // 10 + 130 = 140.
    for (const Case& c : {Case{{3}, {3}, 10}, Case{{1}, {2}, 0}, Case{{0, 0}, {10, 10}, 130},
                          Case{{4, 4, 4}, {4, 4, 4}, 30}, Case{{2, 2}, {2, 17}, 140}, Case{{18}, {0}, 0}}) {
        std::vector<Card*> cards(c.origins.size(), C(0));
        EXPECT_EQ(game->AddPointsToScore(cards, c.origins, c.destinations, false), c.points);
        EXPECT_EQ(game->AddPointsToScore(cards, c.origins, c.destinations, true), c.points);
    }
    EXPECT_EQ(game->UndoCostScore(), 5);
}
