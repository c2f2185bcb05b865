// The menu bar in the running game: background taps slide it, the top bar
// follows in landscape, the bars stay apart, the start button pulses, and
// its commands during a playback.
#include <gtest/gtest.h>

#include <functional>

#include "flow/GameLogic.h"
#include "rules/Stack.h"
#include "player/MsgType.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "player/PlayerPrefsHelper.h"
#include "ui/views/LoadingScene.h"
#include "ui/views/UIMenu.h"
#include "ui/views/UIModelSelect.h"
#include "ui/views/UIStartGameBox.h"
#include "ui/views/UITop.h"
#include "ui/views/ViewsLayer.h"
#include "support/ViewsFixture.h"
#include "support/Arrange.h"

namespace {

using views_test::ViewsApp;

// The menu bar is tried in the real game: its slide, its place on the screen beside the top bar,
// the pulse of its start button and its commands. A background tap arrives either as a click at a
// screen point or as a direct call of OnTouchBackground, and showMenu and the position of menuBox
// tell what came of it. The menu has two bodies, itemP and itemL, with isLandscape choosing the
// one in use; several tests check both, since they must stay in step. Orientation is set between
// Open and Launch, so that the game starts in it.
class UIMenuTest : public ViewsApp {};

TEST_F(UIMenuTest, TwoBackgroundTapsWithinTheSlideSlideTheMenuOnce) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    ASSERT_NE(menu, nullptr);
    const float boxY = menu->itemP->menuBox->localPosition.y;
    engine::Vec2 p = EmptyTablePoint();
    ClickAt(p);
    // Shorter than the slide, so the second tap lands while the menu is still moving. If that tap
    // counted, it would turn the menu back and showMenu would end up true.
    host->RunSeconds(0.1);
    ClickAt(p);
    Quiet();
    EXPECT_FALSE(menu->showMenu);
    EXPECT_FLOAT_EQ(menu->itemP->menuBox->localPosition.y, boxY - 400);
    // Compared with the height read from the other body: both rest at the same height and both
    // move down by 400, whichever is in use.
    EXPECT_FLOAT_EQ(menu->itemL->menuBox->localPosition.y, boxY - 400);
    // Once the slide has ended a tap brings it back.
    ClickAt(p);
    Quiet();
    EXPECT_TRUE(menu->showMenu);
    EXPECT_FLOAT_EQ(menu->itemP->menuBox->localPosition.y, boxY);
}

TEST_F(UIMenuTest, ATapOnACardIsNoBackgroundTap) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    Stack* s = ShareData::stacks[0];
    // The top card is the one that is surely uncovered, so its centre hits a card and not the
    // felt.
    ClickAt(engine::ScreenRectOf(*s->GetTopCard()).Center());
    Quiet();
    EXPECT_TRUE(menu->showMenu);
}

TEST_F(UIMenuTest, AClickWhereACardCanBeAimedIsNoBackgroundTap) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    // Pile 0 empty, pile 1 with one card, the rest of the tableau gone; the stock stays.
    testing_support::ArrangeTable({{1, {testing_support::SpiderId(0, 5)}}});
    // An empty pile has no card to measure, so its own node gives the rectangle; for pile 1 the
    // card's is used.
    const engine::Rect empty = engine::ScreenRectOf(*ShareData::stacks[0]);
    const engine::Rect one = engine::ScreenRectOf(*ShareData::stacks[1]->GetTopCard());
    struct Case {
        const char* where;
        engine::Vec2 point;
        bool slides;
    };
    // The points near a corner lie one unit inside the rectangle, to show that the whole area
    // counts and not just its middle. The felt comes last as the counter-check that a tap can
    // slide the menu at all.
    const Case cases[] = {
        {"the empty pile's place", empty.Center(), false},
        {"the empty pile's corner", {empty.x + 1, empty.y + 1}, false},
        {"the card's edge", {one.x + 1, one.y + one.height - 1}, false},
        {"the felt", EmptyTablePoint(), true},
    };
    for (const Case& c : cases) {
        // The change is compared and not the state, so a case does not depend on how the one
        // before it left the menu.
        const bool before = menu->showMenu;
        ClickAt(c.point);
        Quiet();
        EXPECT_EQ(menu->showMenu != before, c.slides) << c.where;
    }
}

// The last two fields go together: in portrait nothing is posted and the top bar moves by 0, in
// landscape the message is posted and the bar moves by -100.
struct SlideCase {
    MyOrientation orientation;
    int width, height;
    bool posts;         // UI_Menu_State on the bus
    float topMoveIn;    // the top bar's move when the menu slides in
};
class UIMenuSlideTest : public ViewsApp, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(UIMenuSlideTest, TheTopBarFollowsOnlyInLandscape) {
    const SlideCase& c = GetParam();
    Open(c.width, c.height);
    SettingManager::Instance().SetScreenOrientation(c.orientation);
    Launch(c.width, c.height);
    auto* menu = Views().GetUIView<ui::UIMenu>();
    auto* top = Views().GetUIView<ui::UITop>();
    ASSERT_TRUE(menu && top);
    // Makes sure the stored orientation took effect; otherwise the landscape case could be testing
    // the portrait layout.
    ASSERT_EQ(menu->isLandscape, c.orientation == MyOrientation::Landscape);
    const float y = top->localPosition.y;
    // Called directly, so the test needs no free point on the table for each screen shape.
    menu->OnTouchBackground();
    Quiet();
    EXPECT_EQ(Posted(MsgType::UI_Menu_State), c.posts);
    EXPECT_FLOAT_EQ(top->localPosition.y - y, c.topMoveIn);
    menu->OnTouchBackground();
    Quiet();
    // The second call must undo the first exactly: in landscape y goes to y - 100 and back to y.
    EXPECT_FLOAT_EQ(top->localPosition.y, y);
}
INSTANTIATE_TEST_SUITE_P(Layouts, UIMenuSlideTest,
                         ::testing::Values(SlideCase{MyOrientation::Portrait, 720, 1280, false, 0},
                                           SlideCase{MyOrientation::Landscape, 1280, 720, true, -100}));

// Both screen shapes: the score bar lies inside the screen, clear of every
// menu button, and so does the developer button.
struct BarsCase {
    MyOrientation orientation;
    int width, height;
};
class UIMenuBarsTest : public ViewsApp, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(UIMenuBarsTest, TheScoreBarAndTheDeveloperButtonStayClearOfTheMenu) {
    const BarsCase& c = GetParam();
    Open(c.width, c.height);
    SettingManager::Instance().SetScreenOrientation(c.orientation);
    Launch(c.width, c.height);
    SettingManager::SetDeveloperMode(true);
    auto* menu = Views().GetUIView<ui::UIMenu>();
    auto* top = Views().GetUIView<ui::UITop>();
    ASSERT_TRUE(menu && top);
    // Called after the mode is set. The assertion below then confirms that the button is visible,
    // because the place of a hidden button would prove nothing.
    menu->Active();
    Quiet();
    ASSERT_TRUE(menu->devButton->ActiveInHierarchy());
    // Only the buttons of the body in use are measured.
    ui::UIMenuItem* body = menu->isLandscape ? menu->itemL : menu->itemP;
    const engine::Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    const engine::Rect bar = engine::ScreenRectOf(*top);
    const engine::Rect dev = engine::ScreenRectOf(*menu->devButton);
    // The half unit allows for rounding in the float rectangles, here and in apart.
    auto inside = [&](const engine::Rect& r) {
        return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.width <= screen.width + 0.5f &&
               r.y + r.height <= screen.height + 0.5f;
    };
    // Two rectangles are apart when a gap separates them along at least one axis. If a ends at x =
    // 100, a b starting at 100 passes, since 100 <= 100.5. A b starting at 99 fails on that side,
    // since 100 > 99.5, and must then be clear on another side.
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f || a.y + a.height <= b.y + 0.5f ||
               b.y + b.height <= a.y + 0.5f;
    };
    EXPECT_TRUE(inside(bar));
    EXPECT_TRUE(inside(dev));
    EXPECT_TRUE(apart(bar, dev));
    // The casts give the braced list a single element type, which the loop needs, because
    // menuGameSelected goes in as it is.
    for (engine::Node* b : {static_cast<engine::Node*>(body->startButton), static_cast<engine::Node*>(body->hitButton),
                            static_cast<engine::Node*>(body->undoButton), static_cast<engine::Node*>(body->themeButton),
                            static_cast<engine::Node*>(body->optionButton), static_cast<engine::Node*>(body->dailyButton),
                            body->menuGameSelected}) {
        const engine::Rect r = engine::ScreenRectOf(*b);
        EXPECT_TRUE(apart(bar, r)) << b->Name() << " under the score bar";
        EXPECT_TRUE(apart(dev, r)) << b->Name() << " under the developer button";
    }
}
// Each orientation comes in two sizes of the same 9:16 shape, the larger 1.5 times the smaller, so
// distances that fail to scale with the screen show up.
INSTANTIATE_TEST_SUITE_P(Layouts, UIMenuBarsTest,
                         ::testing::Values(BarsCase{MyOrientation::Portrait, 720, 1280},
                                           BarsCase{MyOrientation::Portrait, 1080, 1920},
                                           BarsCase{MyOrientation::Landscape, 1280, 720},
                                           BarsCase{MyOrientation::Landscape, 1920, 1080}));

TEST_F(UIMenuTest, TheStartButtonPulsesOnlyWhileNoGameHasStarted) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    GameLogic* logic = GameLogic::Current();
    ASSERT_TRUE(menu && logic);
    struct Step {
        GameState state;
        bool pulses;
    };
    // UnStart comes twice, so the pulse must also start again after a game has stopped it, not
    // just the first time.
    for (Step s : {Step{GameState::UnStart, true}, Step{GameState::Playing, false}, Step{GameState::UnStart, true},
                   Step{GameState::Complete, false}}) {
        logic->SetGameState(s.state);
        host->RunSeconds(0.3);  // a quarter beat: the button is off its rest size while it pulses
        // Both bodies are checked, including the one not in use, so that a change of layout would
        // find the right state.
        for (ui::UIMenuItem* item : {menu->itemP, menu->itemL}) {
            EXPECT_EQ(item->startTip->ActiveSelf(), s.pulses) << ToString(s.state);
            // An exact comparison: when the pulse stops, the scale must be set back to 1 and not
            // left near it.
            EXPECT_EQ(item->startButton->localScale.x != 1.0f, s.pulses) << ToString(s.state);
        }
    }
}

TEST_F(UIMenuTest, TheStartButtonRestsAfterAFewBeats) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    GameLogic* logic = GameLogic::Current();
    ASSERT_TRUE(menu && logic);
    logic->SetGameState(GameState::UnStart);
    host->RunSeconds(0.3);
    // Proves that the pulse did start; without this, the checks after the wait would also pass for
    // a button that never moved.
    EXPECT_TRUE(menu->itemP->IsStartAnimPlaying());
    // A window left open with no game started draws nothing new for long.
    host->RunSeconds(10);
    // After 10.3 seconds in the same state the movement has ended at rest size, though the state
    // that started it has not changed.
    for (ui::UIMenuItem* item : {menu->itemP, menu->itemL}) {
        EXPECT_FALSE(item->IsStartAnimPlaying());
        EXPECT_EQ(item->startButton->localScale.x, 1.0f);
        EXPECT_TRUE(item->startTip->ActiveSelf()) << "the tip stays while no game has started";
    }
}

TEST_F(UIMenuTest, MenuCommandsDoNothingDuringPlaybackButHintAndUndoStillPost) {
    Launch();
    // Only the flag is set and no playback runs, so whatever opens or is posted below comes from
    // the clicks.
    ShareData::currentGame->isAutoPlay = true;
    for (const char* field : {"startButton", "themeButton", "optionButton", "dailyButton", "hitButton", "undoButton"})
        Click("UIMenu", field);
    // Gives a view that was wrongly opened time to appear in the list.
    host->RunSeconds(0.5);
    // Cleared before the checks, so that the flag does not stay set after the test.
    ShareData::currentGame->isAutoPlay = false;
    // The list is compared as a whole, order included, so a start box, theme, options or calendar
    // view would each fail it.
    EXPECT_EQ(::UIManager::Instance().ShownViews(), (std::vector<std::string>{"UITop", "UIMenu"}));
    EXPECT_TRUE(Posted(MsgType::UI_Menu_Hit));
    EXPECT_TRUE(Posted(MsgType::UI_Menu_Undo));
}

}  // namespace
