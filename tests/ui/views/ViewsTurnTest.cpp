// What the orientation setting lets a turn of the device do to the table.
#include <gtest/gtest.h>

#include "support/ViewsFixture.h"
#include "engine/scene/Text.h"
#include "engine/scene/Canvas.h"
#include "player/MsgType.h"
#include "rules/Stack.h"
#include "present/i18n/I18NManager.h"
#include "flow/GameManager.h"
#include "ui/views/KivQuitWindow.h"
#include "ui/views/UITop.h"


namespace {

using views_test::ViewsApp;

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

class OrientationRules : public ViewsApp, public testing::WithParamInterface<TurnCase> {
protected:
    // The landscape layout puts the stock in a side column beside the
    // tableau row; the portrait one puts it above the row.
    static bool TableInLandscape() {
        engine::Rect stock = engine::ScreenRectOf(*ShareData::stacks[22]);
        engine::Rect first = engine::ScreenRectOf(*ShareData::stacks[0]);
        return stock.Center().y < first.Center().y - first.height;
    }
};

TEST_P(OrientationRules, TheSettingDecidesWhatATurnDoes) {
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
    Settings, OrientationRules,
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
