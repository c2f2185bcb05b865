// The mode select in the running game: storing the pick and dealing it.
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

// Works the mode list in the launched game and reads the outcome back from the stored preferences,
// the view layer and the game manager. The parameterized test looks at the pick alone; the other
// carries it on through the menu and the start box to a new deal. Together they keep apart the
// stored setting, which changes with the pick, and the mode on the table, which changes with the
// next new game.
class UIModelSelectTest : public ViewsApp {};

struct ModeCase {
    int stored;
    int picked;
    // True when the pick differs from the stored mode: 2 to 3 and 4 to 1 ask for a toast, 2 to 2
    // does not.
    bool toast;
};
class UIModelSelectPickTest : public ViewsApp, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(UIModelSelectPickTest, StoresThePickTellsTheOpenerAndCloses) {
    Launch();
    SettingManager::Instance().SetGameSelected(GetParam().stored);
    int told = 0;
    ::UIManager::Instance().Show("UIModelSelect", std::function<void()>([&] { ++told; }));
    Quiet();
    ::UIManager::Instance().TakeRequested();
    Click("UIModelSelect", "difficulty" + std::to_string(GetParam().picked));
    // Taken straight after the click, and after the list was emptied above, so a toast found here
    // was asked for by the press itself.
    const std::vector<std::string> asked = ::UIManager::Instance().TakeRequested();
    Quiet();
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_GameSelected, 0), GetParam().picked);
    // The opener is told even when the pick equals the stored mode, as in the case of 2 and 2.
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(Views().IsShown("UIModelSelect"));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "UIToast"), GetParam().toast ? 1 : 0);
    // Picking a mode deals nothing: the table keeps its mode until a new game.
    EXPECT_EQ(GameManager::Instance().gameSelected, GameSelected::Medium);
}
INSTANTIATE_TEST_SUITE_P(Picks, UIModelSelectPickTest,
                         ::testing::Values(ModeCase{2, 3, true}, ModeCase{2, 2, false}, ModeCase{4, 1, true}));

TEST_F(UIModelSelectTest, ExpertFromTheModeSelectIsDealtByTheNextNewGame) {
    Launch();
    ::UIManager::Instance().Show("UIModelSelect");
    Quiet();
    Click("UIModelSelect", "difficulty3");
    Quiet();
    Click("UIMenu", "startButton");
    Quiet();
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    EXPECT_EQ(GameManager::Instance().gameSelected, GameSelected::Expert);
    // The dealt mode has a key of its own, apart from Setting_GameSelected, which the pick writes.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 0), 3);
}

}  // namespace
