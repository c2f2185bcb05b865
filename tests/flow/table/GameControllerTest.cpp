// Touches on the table: picking up, tapping, dragging, refusals, the stock,
// the game clock, and both hints.
#include <gtest/gtest.h>

#include "engine/scene/Image.h"
#include "flow/table/Hint.h"
#include "support/AppFixture.h"

using namespace testing_support;

class GameControllerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        PlayerPrefsHelper::SaveInt(PrefsKey::GameData_Difficulty, 4);
        SettingManager::Instance().SetGameSelected(4);
        Launch();
        Post(MsgType::UI_Menu_NewGame);  // a four-suit table: colour of slot s is s + 1
        engine::Audio::TakeRequested();
    }
    GameController& Ctl() { return *gm->gameController(); }
    std::vector<std::string> Sounds() { return engine::Audio::TakeRequested(); }
};

TEST_F(GameControllerTest, PressOnAFaceDownCardPicksUpTheRunAboveIt) {
    ArrangeTable({{0, {Down(1), Down(2), SpiderId(0, 7), SpiderId(0, 6), SpiderId(0, 5)}}, {18, {Down(99)}}});
    engine::Rect r = engine::ScreenRectOf(*ShareData::stacks[0]->cardList[0]);
    pointer.Press({r.Center().x, r.y + r.height - 3});
    ASSERT_EQ(ShareData::movingCards->GetSize(), 3);
    EXPECT_EQ(ShareData::movingCards->First()->Id, SpiderId(0, 7));
    pointer.Release({r.Center().x, r.y + r.height - 3});
}

TEST_F(GameControllerTest, TapsMoveOrShake) {
    int nine = SpiderId(1, 9), five = SpiderId(2, 5);
    ArrangeTable({{0, {nine, five}}, {1, {SpiderId(3, 6)}}, {2, {SpiderId(0, 13)}}, {3, {SpiderId(0, 12)}},
                  {4, {SpiderId(0, 11)}}, {5, {SpiderId(0, 10)}}, {6, {SpiderId(0, 9)}}, {7, {SpiderId(0, 8)}},
                  {8, {SpiderId(0, 7)}}, {9, {SpiderId(0, 3)}}, {18, {Down(99)}}});
    // The nine under the five is not part of a movable run: nothing is held, nothing shakes.
    Tap(0, 0);
    EXPECT_EQ(ShareData::gameScore->GetStep(), 0);
    EXPECT_TRUE(Sounds().empty());
    // The five goes onto the six by itself.
    Tap(0, 1);
    EXPECT_EQ(ShareData::stacks[1]->GetTopCard()->Id, five);
    EXPECT_EQ(ShareData::gameScore->GetStep(), 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"place_card-wav"}));
    // A three with nowhere to go shakes and buzzes; the step count stays.
    Tap(9, 0);
    EXPECT_EQ(ShareData::gameScore->GetStep(), 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"card_error-wav"}));
    EXPECT_EQ(ShareData::recordList->Count(), 1u);
}

TEST_F(GameControllerTest, DropsGoToTheLowestOverlappingLegalPile) {
    int five = SpiderId(2, 5);
    ArrangeTable({{0, {five}}, {3, {SpiderId(3, 6)}}, {4, {SpiderId(1, 6)}}, {9, {SpiderId(1, 9)}}, {18, {Down(99)}}});
    // Aim between piles 3 and 4: both overlap, pile 3 wins.
    engine::Vec2 a = PileCentre(3), b = PileCentre(4);
    DragTo(0, 0, {(a.x + b.x) * 0.5f, a.y});
    EXPECT_EQ(ShareData::stacks[3]->GetTopCard()->Id, five);
    EXPECT_EQ(ShareData::gameScore->GetStep(), 1);

    // A drop on a foundation or on the card's own pile flies back.
    DragTo(3, 1, engine::ScreenRectOf(*ShareData::stacks[10]).Center());
    EXPECT_EQ(ShareData::stacks[3]->GetTopCard()->Id, five);
    EXPECT_TRUE(ShareData::stacks[10]->IsEmpty());
    EXPECT_EQ(ShareData::gameScore->GetStep(), 1);
    EXPECT_FLOAT_EQ(ShareData::cards[five]->localPosition.x, 0);
    EXPECT_EQ(ShareData::cards[five]->Parent(), ShareData::stacks[3]->holder);
}

// While a run is held it casts the lifted shadow, and the pile under it is
// lit only while it can take the run; after the drop both are gone.
TEST_F(GameControllerTest, AHeldRunLiftsAndLightsOnlyAPileThatCanTakeIt) {
    int five = SpiderId(2, 5);
    ArrangeTable({{0, {five}}, {3, {SpiderId(3, 6)}}, {5, {SpiderId(1, 9)}}, {18, {Down(99)}}});
    GameController* gc = GameManager::Instance().gameController();
    Card* held = ShareData::cards[five];
    struct Aim {
        int pile;
        bool lit;
    };
    for (Aim aim : {Aim{3, true}, Aim{5, false}}) {
        SCOPED_TRACE("over pile " + std::to_string(aim.pile));
        const bool shadowBefore = held->shadow->ActiveSelf();
        engine::Rect r = engine::ScreenRectOf(*held);
        engine::Vec2 start = r.Center(), end = start + (PileCentre(aim.pile) - r.Center());
        pointer.Press(start);
        for (int k = 1; k <= 4; ++k) {
            pointer.Move(start + (end - start) * (k / 4.0f));
            engine::Engine::Current().RunFrames(1);
        }
        EXPECT_TRUE(held->lifted);
        EXPECT_TRUE(held->shadow->ActiveSelf());
        engine::Image* lit = gc->DropTarget();
        EXPECT_EQ(lit != nullptr && lit->ActiveInHierarchy(), aim.lit);
        if (aim.lit) {
            ASSERT_NE(lit, nullptr);
            engine::Vec2 c = engine::ScreenRectOf(*lit).Center(), top = PileCentre(aim.pile);
            EXPECT_NEAR(c.x, top.x, 2);
            EXPECT_NEAR(c.y, top.y, 2);
        }
        pointer.Release(end);
        Quiet();
        EXPECT_FALSE(held->lifted);
        if (!aim.lit) {
            EXPECT_EQ(held->shadow->ActiveSelf(), shadowBefore) << "flown back: the pile's own shadow";
        }
        EXPECT_TRUE(gc->DropTarget() == nullptr || !gc->DropTarget()->ActiveInHierarchy());
        // The legal drop landed; the refused one flew back home.
        EXPECT_EQ(held->stack->id, 3);
    }
}

TEST_F(GameControllerTest, StockIsIgnoredDuringTheDealAndCountsAStepAfter) {
    Post(MsgType::UI_Menu_NewGame);
    Post(MsgType::UI_Menu_NewGame);  // dealt and quiet
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    ASSERT_TRUE(ShareData::currentGame->isAutoPlay);
    engine::Vec2 p = engine::ScreenRectOf(*ShareData::stacks[22]).Center();
    pointer.Press(p);
    pointer.Release(p);
    Quiet();
    EXPECT_EQ(ShareData::gameScore->GetStep(), 0);
    EXPECT_EQ(ShareData::stacks[22]->GetSize(), 10);
    EXPECT_FALSE(Ctl().startTimer) << "the clock waits for the first move";
    TapStock();
    EXPECT_EQ(ShareData::gameScore->GetStep(), 1);
    EXPECT_TRUE(ShareData::stacks[22]->IsEmpty());
    EXPECT_TRUE(Ctl().startTimer);
    auto t = ShareData::gameScore->GetTime();
    engine::Engine::Current().RunSeconds(2.05);
    EXPECT_EQ(ShareData::gameScore->GetTime(), t + 2);
}

TEST_F(GameControllerTest, UserHintShowsOnceAtATimeAndRepeatsTheSameMove) {
    int five = SpiderId(2, 5);
    ArrangeTable({{0, {Down(40), five}}, {1, {SpiderId(3, 6)}}, {18, {Down(99)}}});
    Ctl().TakeHintRecords();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit);
    EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit);  // ignored: one is on show
    auto records = Ctl().TakeHintRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cards, (std::vector<int>{five}));
    EXPECT_EQ(records[0].to, 1);
    Quiet();
    EXPECT_FALSE(Ctl().hint->isRunning);
    Post(MsgType::UI_Menu_Hit);
    records = Ctl().TakeHintRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].to, 1);

    // With no move left the hint points at the stock pile to deal from.
    ArrangeTable({{0, {SpiderId(2, 5)}}, {1, {SpiderId(2, 9)}}, {2, {SpiderId(1, 2)}}, {3, {SpiderId(1, 12)}},
                  {4, {SpiderId(0, 2)}}, {5, {SpiderId(0, 12)}}, {6, {SpiderId(3, 2)}}, {7, {SpiderId(3, 12)}},
                  {8, {SpiderId(2, 2)}}, {9, {SpiderId(2, 12)}}, {18, {Down(99)}}, {20, {Down(98)}}});
    Post(MsgType::UI_Menu_Hit);
    records = Ctl().TakeHintRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].cards.empty());
    EXPECT_EQ(records[0].to, 20);
}

TEST_F(GameControllerTest, IdleHintFollowsTheSetting) {
    int five = SpiderId(2, 5);
    ArrangeTable({{0, {Down(40), five}}, {1, {SpiderId(3, 6)}}, {18, {Down(99)}}});
    Ctl().TakeHintRecords();
    Ctl().StartAutoHint();
    engine::Engine::Current().RunSeconds(14.5);
    EXPECT_TRUE(Ctl().TakeHintRecords().empty());
    engine::Engine::Current().RunSeconds(1);
    auto records = Ctl().TakeHintRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "auto");
    // A touch removes the overlay at once.
    ASSERT_NE(Ctl().autoHint, nullptr);
    pointer.Press({1, 1});
    EXPECT_EQ(Ctl().autoHint, nullptr);
    pointer.Release({1, 1});

    SettingManager::Instance().SetAutoHint(0);
    Post(MsgType::UI_Setting_AutoHint_Changed);
    engine::Engine::Current().RunSeconds(40);
    EXPECT_TRUE(Ctl().TakeHintRecords().empty());
}

TEST_F(GameControllerTest, HintsNeedAGameOnTheTable) {
    Logic().SetGameState(GameState::UnStart);
    Ctl().TakeHintRecords();
    Post(MsgType::UI_Menu_Hit);
    EXPECT_TRUE(Ctl().TakeHintRecords().empty());
}
