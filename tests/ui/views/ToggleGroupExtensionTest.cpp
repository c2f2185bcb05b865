// A group of switches of which one is on.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/scene/Text.h"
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

// Drives a group of three switches both from code and by clicks, recording the indexes its
// listener is told. Turning one on turns the previous one off and reports once, while a repeated
// press or an index outside the group changes nothing.
TEST(ToggleGroupExtensionTest, OneChoiceReportedByIndexOnlyWhenASwitchTurnsOn) {
    ui::ToggleGroupExtension group("group");
    std::vector<ui::UIToggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        toggles.push_back(group.CreateChild<ui::UIToggle>("t" + std::to_string(i), ""));
        group.Add(toggles.back());
    }
    std::vector<int> told;
    group.AddListener([&](int index) { told.push_back(index); });
    // With no switch on there is no index to give, and -1 says so.
    EXPECT_EQ(group.GetFirstActiveToggleIndex(), -1);
    group.SetToggleOn(1);
    // A choice made from code is reported just like a click.
    EXPECT_EQ(told, (std::vector<int>{1}));
    toggles[2]->Click();
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_FALSE(toggles[1]->isOn);
    // Pressing the choice that is on keeps it on and says nothing.
    toggles[2]->Click();
    EXPECT_TRUE(toggles[2]->isOn);
    EXPECT_EQ(told.size(), 2u);
    group.SetToggleOn(3);  // past the end
    // Valid indexes are 0 to 2, so 3 is ignored and the earlier choice stands.
    EXPECT_EQ(group.GetFirstActiveToggleIndex(), 2);
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
