// The rate question in the running game.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/scene/Text.h"
#include "engine/store/PrefStore.h"
#include "flow/GameLogic.h"
#include "player/DataStatistics.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/GameScore.h"
#include "rules/Stack.h"
#include "services/RateController.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ToggleGroupExtension.h"
#include "ui/views/UILanguages.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/UIOption.h"
#include "ui/views/UIRate.h"
#include "ui/views/UIStatistics.h"
#include "ui/views/UIToast.h"
#include "support/SettingsFixture.h"

namespace {

using views_test::SettingsApp;

class UIRateTest : public SettingsApp {
protected:
    void TearDown() override {
        engine::PrefStore::SetCommitHook(nullptr);
        SettingsApp::TearDown();
    }
};

TEST_F(UIRateTest, TheThirdStarRatesThreeAndTheCallbackRunsOnceClosed) {
    Launch();
    RateController::Instance().SetRated(false);
    int after = 0;
    ui::UIRate::Show([&] { ++after; });
    Quiet();
    EXPECT_TRUE(RateController::Instance().IsRated()) << "asked counts as rated";
    Click("UIRate", "stars[2]");
    auto* rate = Views().GetUIView<ui::UIRate>();
    std::vector<bool> lit;
    for (engine::Button* s : rate->stars) lit.push_back(s->FindByName("Selected")->ActiveSelf());
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(RateController::Instance().LastStars(), 3);
    host->RunSeconds(0.6);
    EXPECT_EQ(after, 0);
    host->RunSeconds(0.2);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(Views().IsShown("UIRate"));
    // Closed without a star: still asked, still called back, stars unlit at the next opening.
    RateController::Instance().SetRated(false);
    ui::UIRate::Show([&] { ++after; });
    Quiet();
    EXPECT_FALSE(rate->stars[0]->FindByName("Selected")->ActiveSelf());
    Click("UIRate", "closeButton");
    Quiet();
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(RateController::Instance().IsRated());
}

// Asked is committed, but not in the frames the box grows in: a durable
// write waits for the disk, and those frames would show the wait. It is on
// disk once the box stands still, and a star tapped before commits at once.
TEST_F(UIRateTest, TheAskIsCommittedOnceTheBoxStandsStill) {
    Launch();
    RateController::Instance().SetRated(false);
    const std::string file = (dir / "data" / "prefs.sqlite").string();
    auto ratedOnDisk = [&] {
        engine::PrefStore fromDisk(file);
        return fromDisk.GetString(RateController::SAVE_KEY, "").find("\"isRated\":true") != std::string::npos;
    };
    int commits = 0;
    engine::PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
    ui::UIRate::Show(nullptr);
    host->Frame();
    host->Frame();
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(RateController::Instance().IsRated());
    Quiet();
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(ratedOnDisk());
    Click("UIRate", "closeButton");
    Quiet();

    RateController::Instance().SetRated(false);
    ASSERT_FALSE(ratedOnDisk());
    ui::UIRate::Show(nullptr);
    host->Frame();
    Click("UIRate", "stars[1]");
    EXPECT_TRUE(ratedOnDisk()) << "a rating is committed when given";
    Quiet();
}

}  // namespace
