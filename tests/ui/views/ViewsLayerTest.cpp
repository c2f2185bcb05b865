// The screens over the game in the running game: the start-up cover before
// the bars, and what turning the window or the device does under each
// orientation setting.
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
#include "engine/scene/Text.h"
#include "engine/scene/Canvas.h"
#include "present/i18n/I18NManager.h"
#include "flow/GameManager.h"
#include "ui/views/KivQuitWindow.h"

namespace {

using views_test::ViewsApp;

class ViewsLayerTest : public ViewsApp {};

TEST_F(ViewsLayerTest, StartUpCoversTheTableThenOpensTheBars) {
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

TEST_F(ViewsLayerTest, TurningTheWindowWithAutoTurnsTheGameAndItsBars) {
    Open();
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Auto);
    Launch();
    auto* menu = Views().GetUIView<ui::UIMenu>();
    host->Resize(1280, 720);
    Quiet();
    host->RunSeconds(0.5);
    Quiet();
    EXPECT_TRUE(GameManager::Instance().IsLandscape());
    EXPECT_TRUE(menu->isLandscape);
    EXPECT_TRUE(menu->itemL->ActiveSelf());
    EXPECT_FALSE(menu->itemP->ActiveSelf());
    // Back to a tall window: a turned device never brings the game back to portrait.
    host->Resize(720, 1280);
    host->RunSeconds(0.5);
    Quiet();
    EXPECT_TRUE(GameManager::Instance().IsLandscape());
}

TEST_F(ViewsLayerTest, WithThePortraitSettingTurningTheWindowChangesNothing) {
    Open();
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Portrait);
    Launch();
    host->Resize(1280, 720);
    host->RunSeconds(0.5);
    Quiet();
    EXPECT_FALSE(GameManager::Instance().IsLandscape());
    EXPECT_FALSE(Views().GetUIView<ui::UIMenu>()->isLandscape);
}


// Device orientation kinds, as the watcher reports them.
constexpr int kPortrait = 1, kLandscapeLeft = 3, kLandscapeRight = 4;

struct TurnStep {
    int device;          // the kind the device turns to
    bool landscape;      // the table laid out in landscape afterwards
    int screen;          // the screen's orientation kind afterwards
};
struct TurnCase {
    const char* name;
    MyOrientation setting;
    bool startsLandscape;
    std::vector<TurnStep> steps;
};

class ViewsLayerTurnTest : public ViewsApp, public testing::WithParamInterface<TurnCase> {
protected:
    // The landscape layout puts the stock in a side column beside the
    // tableau row; the portrait one puts it above the row.
    static bool TableInLandscape() {
        engine::Rect stock = engine::ScreenRectOf(*ShareData::stacks[22]);
        engine::Rect first = engine::ScreenRectOf(*ShareData::stacks[0]);
        return stock.Center().y < first.Center().y - first.height;
    }
};

TEST_P(ViewsLayerTurnTest, TheSettingDecidesWhatATurnDoes) {
    const TurnCase& tc = GetParam();
    Open();
    SettingManager::Instance().SetScreenOrientation(tc.setting);
    SettingManager::Instance().SetGameSelected(2);
    Launch();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    Quiet();
    GameManager* gm = &GameManager::Instance();
    ASSERT_EQ(gm->IsLandscape(), tc.startsLandscape);
    ASSERT_EQ(TableInLandscape(), tc.startsLandscape);
    for (size_t i = 0; i < tc.steps.size(); ++i) {
        const TurnStep& s = tc.steps[i];
        gm->OnDeviceOrientationChange(s.device);
        host->RunSeconds(0.5);
        Quiet();
        EXPECT_EQ(gm->IsLandscape(), s.landscape) << "step " << i;
        EXPECT_EQ(TableInLandscape(), s.landscape) << "step " << i;
        EXPECT_EQ(engine::Device::ScreenOrientation(), s.screen) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ViewsLayerTurnTest,
    testing::Values(
        TurnCase{"PortraitIgnoresEveryTurn", MyOrientation::Portrait, false,
                 {{kLandscapeLeft, false, kPortrait}, {kLandscapeRight, false, kPortrait}, {kPortrait, false, kPortrait}}},
        TurnCase{"AutoTurnsToLandscapeAndNeverBack", MyOrientation::Auto, false,
                 {{kLandscapeLeft, true, kLandscapeLeft}, {kPortrait, true, kLandscapeLeft},
                  {kLandscapeRight, true, kLandscapeRight}, {kPortrait, true, kLandscapeRight}}},
        TurnCase{"LandscapeFlipsBetweenItsSidesOnly", MyOrientation::Landscape, true,
                 {{kLandscapeRight, true, kLandscapeRight}, {kLandscapeLeft, true, kLandscapeLeft},
                  {kPortrait, true, kLandscapeLeft}}}),
    [](const testing::TestParamInfo<TurnCase>& p) { return std::string(p.param.name); });

}  // namespace
