// The start box in the running game: its actions after the close animation,
// a double tap, the disabled replay and the back key.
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

// Opens the start box from the menu and checks what happens around its closing. A button's message
// or view has to wait until the close has run, and a second tap in that time must add nothing. The
// remaining tests cover a replay that is switched off and the back key, which closes the box first
// and offers to quit only on the next press. RunSeconds stops the game at a chosen moment inside
// the close, while Quiet goes past its end.
class UIStartGameBoxTest : public ViewsApp {};

// A button of the box and its one effect. nullptr stands for an effect the button does not have;
// maskTrans has neither, so pressing it must simply close the box.
struct BoxAction {
    const char* button;
    const char* message;  // posted after the close, or none
    const char* view;     // opened after the close, or none
};
class UIStartGameBoxActionTest : public ViewsApp, public ::testing::WithParamInterface<BoxAction> {};

TEST_P(UIStartGameBoxActionTest, RunsOnlyAfterTheCloseAnimation) {
    Launch();
    Click("UIMenu", "startButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UIStartGameBox"));
    bool boxShownWhileHandled = false;
    if (GetParam().message)
        EventManager::Instance().AddListener(GetParam().message, [&](const Message&) {
            boxShownWhileHandled = Views().IsShown("UIStartGameBox");
        });
    // Drops what was posted while the box opened, so the count of 1 below belongs to this press.
    messages.clear();
    Click("UIStartGameBox", GetParam().button);
    // At 0.45 seconds the close is still running: the box must be up, and neither the message nor
    // the view may have come yet.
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
        EXPECT_EQ(Count(GetParam().message), 1);
        // The message goes out before the box is taken down: its handler still finds the box
        // shown, although it is gone by the time Quiet returns.
        EXPECT_TRUE(boxShownWhileHandled);
    }
    if (GetParam().view) {
        EXPECT_TRUE(Views().IsShown(GetParam().view));
    }
}
INSTANTIATE_TEST_SUITE_P(Buttons, UIStartGameBoxActionTest,
                         ::testing::Values(BoxAction{"newGameButton", MsgType::UI_Menu_NewGame, nullptr},
                                           BoxAction{"replayButton", MsgType::UI_Menu_Replay, nullptr},
                                           BoxAction{"statisticsButton", nullptr, "UIStatistics"},
                                           BoxAction{"dailyButton", nullptr, "UIDaily"},
                                           BoxAction{"maskTrans", nullptr, nullptr}));

TEST_F(UIStartGameBoxTest, TappingNewGameTwiceWhileTheBoxClosesDealsOnce) {
    Launch();
    Click("UIMenu", "startButton");
    Quiet();
    Click("UIStartGameBox", "newGameButton");
    // The case above finds the box still shown at 0.45 seconds, so at 0.2 the second tap meets a
    // box that is already closing.
    host->RunSeconds(0.2);
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    EXPECT_EQ(Count(MsgType::UI_Menu_NewGame), 1);
}

TEST_F(UIStartGameBoxTest, ReplayIsDisabledWhenTheControllerAllowsNone) {
    Launch();
    // Set before the box is opened, so that it comes up for a game that has not started.
    GameLogic::Current()->SetGameState(GameState::UnStart);
    Click("UIMenu", "startButton");
    Quiet();
    auto* box = Views().GetUIView<ui::UIStartGameBox>();
    EXPECT_FALSE(box->itemP->replayButton->interactable);
    EXPECT_TRUE(box->itemP->newGameTipGameObj->ActiveSelf());
    // A press on the disabled button must have no effect at all: nothing is posted and the box
    // does not close.
    Click("UIStartGameBox", "replayButton");
    Quiet();
    EXPECT_FALSE(Posted(MsgType::UI_Menu_Replay));
    EXPECT_TRUE(Views().IsShown("UIStartGameBox"));
    // The first move hides the new-game marker while the box is open or closed.
    GameLogic::Current()->SetGameState(GameState::Playing);
    EXPECT_FALSE(box->itemP->newGameTipGameObj->ActiveSelf());
    // The box has a second set of controls in itemL, and its marker has to follow the game state
    // as well.
    EXPECT_FALSE(box->itemL->newGameTipGameObj->ActiveSelf());
}

TEST_F(UIStartGameBoxTest, TheBackKeyClosesTheStartBoxBeforeAskingToQuit) {
    Launch();
    Click("UIMenu", "startButton");
    Quiet();
    host->Back();
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIStartGameBox"));
    // One key press must not do both: the quit question waits for a Back that finds the box
    // already closed.
    EXPECT_FALSE(Views().IsShown("KivQuitWindow"));
    host->Back();
    Quiet();
    EXPECT_TRUE(Views().IsShown("KivQuitWindow"));
}

}  // namespace
