// The bars and the start box in the running game: start-up, the menu slide,
// the start button's pulse, the start box actions and the mode select.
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

// Taps, clicks and state changes are sent to the running app, and the outcome is read from the
// views' fields, the list of shown views, the stored preferences and the messages posted on the
// bus. Most tests begin with Launch; this one calls Open and Start by hand to catch the cover
// while it is still up. A test that needs a saved orientation calls Open, stores the setting and
// then launches. RunSeconds stops inside an animation, while Quiet waits for the animations and
// whatever follows them.
TEST_F(ViewsApp, StartUpCoversTheTableThenOpensTheBars) {
    Open();
    host->Start();
    ASSERT_NE(ui::ViewsLayer::Loading(), nullptr);
    EXPECT_TRUE(ui::ViewsLayer::Loading()->IsShow());
    host->RunSeconds(0.5);
    // The start-up (about a second) is not over: the cover stays.
    EXPECT_TRUE(ui::ViewsLayer::Loading()->IsShow());
    Quiet();
    EXPECT_FALSE(ui::ViewsLayer::Loading()->IsShow());
    EXPECT_EQ(::UIManager::Instance().ShownViews(), (std::vector<std::string>{"UITop", "UIMenu"}));
}

TEST_F(ViewsApp, TwoBackgroundTapsWithinTheSlideSlideTheMenuOnce) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    ASSERT_NE(menu, nullptr);
    // The rest position, against which each slide is measured.
    const float boxY = menu->itemP->menuBox->localPosition.y;
    engine::Vec2 p = EmptyTablePoint();
    ClickAt(p);
    // The second tap lands while the slide is running. If it counted, it would reverse the slide
    // and leave the menu shown.
    host->RunSeconds(0.1);
    ClickAt(p);
    Quiet();
    EXPECT_FALSE(menu->showMenu);
    EXPECT_FLOAT_EQ(menu->itemP->menuBox->localPosition.y, boxY - 400);
    // Both bodies move although only one is visible, so they still agree if the game is turned
    // while the menu is hidden.
    EXPECT_FLOAT_EQ(menu->itemL->menuBox->localPosition.y, boxY - 400);
    // Once the slide has ended a tap brings it back.
    ClickAt(p);
    Quiet();
    EXPECT_TRUE(menu->showMenu);
    EXPECT_FLOAT_EQ(menu->itemP->menuBox->localPosition.y, boxY);
}

TEST_F(ViewsApp, ATapOnACardIsNoBackgroundTap) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    Stack* s = ShareData::stacks[0];
    // The middle of the top card is a spot where the card itself must take the tap.
    ClickAt(engine::ScreenRectOf(*s->GetTopCard()).Center());
    Quiet();
    EXPECT_TRUE(menu->showMenu);
}

TEST_F(ViewsApp, AClickWhereACardCanBeAimedIsNoBackgroundTap) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    // Pile 0 empty, pile 1 with one card, the rest of the tableau gone; the stock stays.
    testing_support::ArrangeTable({{1, {testing_support::SpiderId(0, 5)}}});
    const engine::Rect empty = engine::ScreenRectOf(*ShareData::stacks[0]);
    const engine::Rect one = engine::ScreenRectOf(*ShareData::stacks[1]->GetTopCard());
    struct Case {
        const char* where;
        engine::Vec2 point;
        bool slides;
    };
    // The corner and edge points lie one pixel inside their rectangles: a pile at 40, 200 is
    // clicked at 41, 201. They check that the whole area counts as a card's place, not just its
    // centre. The felt is the control case that must slide the menu.
    const Case cases[] = {
        {"the empty pile's place", empty.Center(), false},
        {"the empty pile's corner", {empty.x + 1, empty.y + 1}, false},
        {"the card's edge", {one.x + 1, one.y + one.height - 1}, false},
        {"the felt", EmptyTablePoint(), true},
    };
    for (const Case& c : cases) {
        // Read again for each point, because a slide flips the flag and the result is judged by
        // the change, not by its value.
        const bool before = menu->showMenu;
        ClickAt(c.point);
        Quiet();
        EXPECT_EQ(menu->showMenu != before, c.slides) << c.where;
    }
}

struct SlideCase {
    MyOrientation orientation;
    int width, height;
    bool posts;         // UI_Menu_State on the bus
    float topMoveIn;    // the top bar's move when the menu slides in
};
class MenuSlide : public ViewsApp, public ::testing::WithParamInterface<SlideCase> {};

// Only in landscape does the menu's slide also move the top bar, by -100, and post its state. In
// portrait the bar stays where it is and nothing is posted. The second touch must bring the bar
// back exactly.
TEST_P(MenuSlide, TheTopBarFollowsOnlyInLandscape) {
    const SlideCase& c = GetParam();
    Open(c.width, c.height);
    SettingManager::Instance().SetScreenOrientation(c.orientation);
    Launch(c.width, c.height);
    auto* menu = Views().GetUIView<ui::UIMenu>();
    auto* top = Views().GetUIView<ui::UITop>();
    ASSERT_TRUE(menu && top);
    // Makes sure the stored setting took effect, since otherwise the landscape case would be
    // checking the portrait layout.
    ASSERT_EQ(menu->isLandscape, c.orientation == MyOrientation::Landscape);
    const float y = top->localPosition.y;
    menu->OnTouchBackground();
    Quiet();
    EXPECT_EQ(Posted(MsgType::UI_Menu_State), c.posts);
    EXPECT_FLOAT_EQ(top->localPosition.y - y, c.topMoveIn);
    menu->OnTouchBackground();
    Quiet();
    EXPECT_FLOAT_EQ(top->localPosition.y, y);
}
INSTANTIATE_TEST_SUITE_P(Layouts, MenuSlide,
                         ::testing::Values(SlideCase{MyOrientation::Portrait, 720, 1280, false, 0},
                                           SlideCase{MyOrientation::Landscape, 1280, 720, true, -100}));

// Both screen shapes: the score bar lies inside the screen, clear of every
// menu button, and so does the developer button.
struct BarsCase {
    MyOrientation orientation;
    int width, height;
};
class BarsApart : public ViewsApp, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(BarsApart, TheScoreBarAndTheDeveloperButtonStayClearOfTheMenu) {
    const BarsCase& c = GetParam();
    Open(c.width, c.height);
    SettingManager::Instance().SetScreenOrientation(c.orientation);
    Launch(c.width, c.height);
    SettingManager::SetDeveloperMode(true);
    auto* menu = Views().GetUIView<ui::UIMenu>();
    auto* top = Views().GetUIView<ui::UITop>();
    ASSERT_TRUE(menu && top);
    // The menu is activated again after developer mode is switched on, and the developer button is
    // expected to show from then on.
    menu->Active();
    Quiet();
    ASSERT_TRUE(menu->devButton->ActiveInHierarchy());
    // Only the body on screen is measured, as the other orientation's buttons are hidden.
    ui::UIMenuItem* body = menu->isLandscape ? menu->itemL : menu->itemP;
    const engine::Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    const engine::Rect bar = engine::ScreenRectOf(*top);
    const engine::Rect dev = engine::ScreenRectOf(*menu->devButton);
    // Half a pixel of slack absorbs rounding when layout units are scaled to the screen.
    auto inside = [&](const engine::Rect& r) {
        return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.width <= screen.width + 0.5f &&
               r.y + r.height <= screen.height + 0.5f;
    };
    // Two rectangles are apart if one ends before the other begins on either axis, so one gap out
    // of four is enough. If a ends at x 100 and b starts at 100, they are apart; if b starts at
    // 90, they need a vertical gap.
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f || a.y + a.height <= b.y + 0.5f ||
               b.y + b.height <= a.y + 0.5f;
    };
    EXPECT_TRUE(inside(bar));
    EXPECT_TRUE(inside(dev));
    EXPECT_TRUE(apart(bar, dev));
    // The casts give the list one element type, because the buttons and the mode label are
    // declared with different node types.
    for (engine::Node* b : {static_cast<engine::Node*>(body->startButton), static_cast<engine::Node*>(body->hitButton),
                            static_cast<engine::Node*>(body->undoButton), static_cast<engine::Node*>(body->themeButton),
                            static_cast<engine::Node*>(body->optionButton), static_cast<engine::Node*>(body->dailyButton),
                            body->menuGameSelected}) {
        const engine::Rect r = engine::ScreenRectOf(*b);
        EXPECT_TRUE(apart(bar, r)) << b->Name() << " under the score bar";
        EXPECT_TRUE(apart(dev, r)) << b->Name() << " under the developer button";
    }
}
// Each orientation is tried at two sizes, so a layout that only fits the smaller screen is caught.
INSTANTIATE_TEST_SUITE_P(Layouts, BarsApart,
                         ::testing::Values(BarsCase{MyOrientation::Portrait, 720, 1280},
                                           BarsCase{MyOrientation::Portrait, 1080, 1920},
                                           BarsCase{MyOrientation::Landscape, 1280, 720},
                                           BarsCase{MyOrientation::Landscape, 1920, 1080}));

TEST_F(ViewsApp, TheStartButtonPulsesOnlyWhileNoGameHasStarted) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    GameLogic* logic = GameLogic::Current();
    ASSERT_TRUE(menu && logic);
    struct Step {
        GameState state;
        bool pulses;
    };
    // UnStart comes twice, so the third step shows that the pulse starts again after a game has
    // stopped it. Complete also counts as a started game.
    for (Step s : {Step{GameState::UnStart, true}, Step{GameState::Playing, false}, Step{GameState::UnStart, true},
                   Step{GameState::Complete, false}}) {
        logic->SetGameState(s.state);
        host->RunSeconds(0.3);  // a quarter beat: the button is off its rest size while it pulses
        for (ui::UIMenuItem* item : {menu->itemP, menu->itemL}) {
            EXPECT_EQ(item->startTip->ActiveSelf(), s.pulses) << ToString(s.state);
            // An exact comparison works because a button that does not pulse is set back to a
            // scale of exactly 1.
            EXPECT_EQ(item->startButton->localScale.x != 1.0f, s.pulses) << ToString(s.state);
        }
    }
}

TEST_F(ViewsApp, TheStartButtonRestsAfterAFewBeats) {
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    GameLogic* logic = GameLogic::Current();
    ASSERT_TRUE(menu && logic);
    logic->SetGameState(GameState::UnStart);
    host->RunSeconds(0.3);
    EXPECT_TRUE(menu->itemP->IsStartAnimPlaying());
    // A window left open with no game started draws nothing new for long.
    host->RunSeconds(10);
    // Both bodies must come to rest, the hidden one included, since an animation left running
    // there would also keep the app busy.
    for (ui::UIMenuItem* item : {menu->itemP, menu->itemL}) {
        EXPECT_FALSE(item->IsStartAnimPlaying());
        EXPECT_EQ(item->startButton->localScale.x, 1.0f);
        EXPECT_TRUE(item->startTip->ActiveSelf()) << "the tip stays while no game has started";
    }
}

struct BoxAction {
    const char* button;
    const char* message;  // posted after the close, or none
    const char* view;     // opened after the close, or none
};
class StartBoxAction : public ViewsApp, public ::testing::WithParamInterface<BoxAction> {};

// Pressing a button in the box first plays the close animation. When that ends the message is
// posted while the box still counts as shown, and after that the box is hidden. The test looks
// once during the animation and once when all is settled.
TEST_P(StartBoxAction, RunsOnlyAfterTheCloseAnimation) {
    Launch();
    Click("UIMenu", "startButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UIStartGameBox"));
    // Set by the listener at the moment the message arrives, because afterwards the box is hidden
    // and the order can no longer be seen.
    bool boxShownWhileHandled = false;
    if (GetParam().message)
        EventManager::Instance().AddListener(GetParam().message, [&](const Message&) {
            boxShownWhileHandled = Views().IsShown("UIStartGameBox");
        });
    messages.clear();
    Click("UIStartGameBox", GetParam().button);
    // Just short of the end of the close: the box is still shown, and neither the message nor the
    // new view may have come yet.
    host->RunSeconds(0.45);
    EXPECT_TRUE(Views().IsShown("UIStartGameBox"));
    if (GetParam().message) {
        EXPECT_FALSE(Posted(GetParam().message));
    }
    if (GetParam().view) {
        EXPECT_FALSE(Views().IsShown(GetParam().view));
    }
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIStartGameBox"));
    if (GetParam().message) {
        // Exactly one message, so the action is not repeated when the close finishes.
        EXPECT_EQ(Count(GetParam().message), 1);
        EXPECT_TRUE(boxShownWhileHandled);
    }
    if (GetParam().view) {
        EXPECT_TRUE(Views().IsShown(GetParam().view));
    }
}
// Each case has a message or a view to expect, except maskTrans, which only closes the box.
INSTANTIATE_TEST_SUITE_P(Buttons, StartBoxAction,
                         ::testing::Values(BoxAction{"newGameButton", MsgType::UI_Menu_NewGame, nullptr},
                                           BoxAction{"replayButton", MsgType::UI_Menu_Replay, nullptr},
                                           BoxAction{"statisticsButton", nullptr, "UIStatistics"},
                                           BoxAction{"dailyButton", nullptr, "UIDaily"},
                                           BoxAction{"maskTrans", nullptr, nullptr}));

TEST_F(ViewsApp, TappingNewGameTwiceWhileTheBoxClosesDealsOnce) {
    Launch();
    Click("UIMenu", "startButton");
    Quiet();
    Click("UIStartGameBox", "newGameButton");
    // The box is still closing and its button is still there, so the second tap reaches a box that
    // has already accepted an action.
    host->RunSeconds(0.2);
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    EXPECT_EQ(Count(MsgType::UI_Menu_NewGame), 1);
}

TEST_F(ViewsApp, ReplayIsDisabledWhenTheControllerAllowsNone) {
    Launch();
    // With no game started there is nothing to replay, which is the state that disables the
    // button.
    GameLogic::Current()->SetGameState(GameState::UnStart);
    Click("UIMenu", "startButton");
    Quiet();
    auto* box = Views().GetUIView<ui::UIStartGameBox>();
    EXPECT_FALSE(box->itemP->replayButton->interactable);
    EXPECT_TRUE(box->itemP->newGameTipGameObj->ActiveSelf());
    // A click on the disabled button must not even start the close, so the box is still shown
    // afterwards.
    Click("UIStartGameBox", "replayButton");
    Quiet();
    EXPECT_FALSE(Posted(MsgType::UI_Menu_Replay));
    EXPECT_TRUE(Views().IsShown("UIStartGameBox"));
    // The first move hides the new-game marker while the box is open or closed.
    GameLogic::Current()->SetGameState(GameState::Playing);
    // The marker follows the game state while the box stays open, and it changes in both bodies,
    // not just the visible one.
    EXPECT_FALSE(box->itemP->newGameTipGameObj->ActiveSelf());
    EXPECT_FALSE(box->itemL->newGameTipGameObj->ActiveSelf());
}

TEST_F(ViewsApp, TheBackKeyClosesTheStartBoxBeforeAskingToQuit) {
    Launch();
    Click("UIMenu", "startButton");
    Quiet();
    // One press has one effect: with the box open, the back key closes it and does not also ask to
    // quit.
    host->Back();
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIStartGameBox"));
    EXPECT_FALSE(Views().IsShown("KivQuitWindow"));
    host->Back();
    Quiet();
    EXPECT_TRUE(Views().IsShown("KivQuitWindow"));
}

TEST_F(ViewsApp, MenuCommandsDoNothingDuringPlaybackButHintAndUndoStillPost) {
    Launch();
    // Set directly on the current game, which puts the menu into playback without having to win
    // first.
    ShareData::currentGame->isAutoPlay = true;
    for (const char* field : {"startButton", "themeButton", "optionButton", "dailyButton", "hitButton", "undoButton"})
        Click("UIMenu", field);
    host->RunSeconds(0.5);
    ShareData::currentGame->isAutoPlay = false;
    // Only the two bars are listed, so none of the four buttons that open a view has done so.
    EXPECT_EQ(::UIManager::Instance().ShownViews(), (std::vector<std::string>{"UITop", "UIMenu"}));
    EXPECT_TRUE(Posted(MsgType::UI_Menu_Hit));
    EXPECT_TRUE(Posted(MsgType::UI_Menu_Undo));
}

struct ModeCase {
    int stored;
    int picked;
    bool toast;
};
class ModeSelect : public ViewsApp, public ::testing::WithParamInterface<ModeCase> {};

// Runs the whole pick: the mode is stored, the opener's callback is called once, the dialog
// closes, and a toast is requested only if the mode has changed. Going from 2 to 3 or from 4 to 1
// gives a toast; picking 2 again does not, yet the callback still runs.
TEST_P(ModeSelect, StoresThePickTellsTheOpenerAndCloses) {
    Launch();
    SettingManager::Instance().SetGameSelected(GetParam().stored);
    // Counts calls of the callback that is handed to the dialog as its show parameter.
    int told = 0;
    ::UIManager::Instance().Show("UIModelSelect", std::function<void()>([&] { ++told; }));
    Quiet();
    ::UIManager::Instance().TakeRequested();
    Click("UIModelSelect", "difficulty" + std::to_string(GetParam().picked));
    // Taken straight after the click, and the list was emptied before it, so it holds only the
    // views this pick asked for.
    const std::vector<std::string> asked = ::UIManager::Instance().TakeRequested();
    Quiet();
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_GameSelected, 0), GetParam().picked);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(Views().IsShown("UIModelSelect"));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "UIToast"), GetParam().toast ? 1 : 0);
    // Picking a mode deals nothing: the table keeps its mode until a new game.
    EXPECT_EQ(GameManager::Instance().gameSelected, GameSelected::Medium);
}
INSTANTIATE_TEST_SUITE_P(Picks, ModeSelect,
                         ::testing::Values(ModeCase{2, 3, true}, ModeCase{2, 2, false}, ModeCase{4, 1, true}));

TEST_F(ViewsApp, ExpertFromTheModeSelectIsDealtByTheNextNewGame) {
    Launch();
    ::UIManager::Instance().Show("UIModelSelect");
    Quiet();
    // Mode 3 is Expert, as the two checks at the end show.
    Click("UIModelSelect", "difficulty3");
    Quiet();
    Click("UIMenu", "startButton");
    Quiet();
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    EXPECT_EQ(GameManager::Instance().gameSelected, GameSelected::Expert);
    // The pick and the mode in play are stored under separate keys. This one belongs to the mode
    // in play and holds 3 once the new game has been dealt.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 0), 3);
}

TEST_F(ViewsApp, TurningTheWindowWithAutoTurnsTheGameAndItsBars) {
    Open();
    // Stored before the launch, so that the game starts under this setting.
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Auto);
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    host->Resize(1280, 720);
    Quiet();
    host->RunSeconds(0.5);
    Quiet();
    EXPECT_TRUE(GameManager::Instance().IsLandscape());
    EXPECT_TRUE(menu->isLandscape);
    // The turn swaps the two bodies: the landscape one is switched on and the portrait one off.
    EXPECT_TRUE(menu->itemL->ActiveSelf());
    EXPECT_FALSE(menu->itemP->ActiveSelf());
    // Back to a tall window: a turned device never brings the game back to portrait.
    host->Resize(720, 1280);
    host->RunSeconds(0.5);
    Quiet();
    EXPECT_TRUE(GameManager::Instance().IsLandscape());
}

TEST_F(ViewsApp, WithThePortraitSettingTurningTheWindowChangesNothing) {
    Open();
    // A fixed setting outranks the shape of the window, so the wide window below must leave both
    // the game and the menu in portrait.
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Portrait);
    Launch();
    host->Resize(1280, 720);
    host->RunSeconds(0.5);
    Quiet();
    EXPECT_FALSE(GameManager::Instance().IsLandscape());
    EXPECT_FALSE(Views().GetUIView<ui::UIMenu>()->isLandscape);
}

}  // namespace
