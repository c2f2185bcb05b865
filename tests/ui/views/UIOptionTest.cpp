// The options screen in the running game, pressed as a finger does: its
// switches and its mode entry.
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

using views_test::SettingsApp;

// Presses the options screen's switches and its mode entry in the launched game and checks what a
// press leaves behind: the stored preference, the messages posted and the state of the views. The
// switch tests stay on the screen. The mode test follows a pick out through the mode list, back to
// the menu and into a new deal, because the setting reaches the table only there.
class UIOptionTest : public SettingsApp {};

struct SwitchCase {
    // Handed to Click as it stands: a plain member such as hintToggle, or an indexed one such as
    // orientationToggle[1].
    const char* field;
    const char* key;
    int after;            // the stored value after one press
    const char* message;  // what the press posts; empty: nothing
};
class UIOptionSwitchTest : public UIOptionTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(UIOptionSwitchTest, StoresItsSettingAndSendsItsMessage) {
    const SwitchCase& c = GetParam();
    Launch();
    OpenOptions();
    // Opening shows the stored values and changes nothing.
    EXPECT_TRUE(messages.empty()) << messages.front();
    Click("UIOption", c.field);
    Quiet();
    // No case expects the fallback -1, so a key without a stored value fails here instead of
    // passing for a 0.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(c.key, -1), c.after);
    const std::vector<std::string> settingMessages{MsgType::UI_Setting_AutoHint_Changed,
                                                   MsgType::UI_Setting_Orientation_Changed};
    // Both messages are counted in every case, so a switch that posts the other one's message
    // fails too. A case without a message requires 0 for both.
    for (const std::string& m : settingMessages) EXPECT_EQ(Count(m), m == c.message ? 1 : 0) << m;
}
INSTANTIATE_TEST_SUITE_P(
    Switches, UIOptionSwitchTest,
    testing::Values(SwitchCase{"hintToggle", PrefsKey::Setting_AutoHint, 0, MsgType::UI_Setting_AutoHint_Changed},
                    SwitchCase{"soundToggle", PrefsKey::Setting_Sound, 0, ""},
                    SwitchCase{"orientationToggle[1]", PrefsKey::Setting_Orientation, 1, MsgType::UI_Setting_Orientation_Changed},
                    SwitchCase{"orientationToggle[2]", PrefsKey::Setting_Orientation, 2, MsgType::UI_Setting_Orientation_Changed},
                    // The orientation already stored: no change, no message.
                    SwitchCase{"orientationToggle[0]", PrefsKey::Setting_Orientation, 0, ""}),
    [](const testing::TestParamInfo<SwitchCase>& p) {
        std::string n = p.param.field;
        // GoogleTest takes only letters, digits and underscores in a case name, so
        // orientationToggle[1] becomes orientationToggle1. The cast matters because isalnum is
        // undefined for a negative char.
        std::erase_if(n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return n;
    });

TEST_F(UIOptionTest, ASwitchPressedTwiceComesBackAndTheOrientationTurnsTheScreen) {
    Launch();
    OpenOptions();
    // The two presses follow each other with no Quiet between. The first stores 0 and the second
    // brings back 1, and each must post its own message.
    Click("UIOption", "hintToggle");
    Click("UIOption", "hintToggle");
    Quiet();
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_AutoHint, -1), 1);
    EXPECT_EQ(Count(MsgType::UI_Setting_AutoHint_Changed), 2);
    Click("UIOption", "orientationToggle[1]");
    Quiet();
    EXPECT_TRUE(Views().isLandscape);
    // The choice stays one: the other two are off.
    auto* option = Views().GetUIView<ui::UIOption>();
    EXPECT_EQ(option->orientationToggle->GetFirstActiveToggleIndex(), 1);
    EXPECT_FALSE(option->orientationToggle->toggleGroup[0]->isOn);
}

// One entry of the mode list with the deal it leads to. The order of the list is not the order of
// the stored values: entry 1 stores 5, while entry 2 stores 2.
struct ModeCase {
    int item;        // entry of the mode list, top first
    int mode;        // GameSelected stored
    int difficulty;  // the deal's
    // Expected size of ShareData::stacks after the deal: 17 for modes 1 and 5, 23 for modes 2, 3
    // and 4.
    size_t piles;
    size_t suits;
};
class UIOptionModeTest : public UIOptionTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(UIOptionModeTest, TwoPressesFromTheMenuThenTheNextNewGameDealsIt) {
    const ModeCase& c = GetParam();
    Launch();
    OpenOptions();
    Click("UIOption", "modeButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UIModelSelect"));
    Click("UIModelSelect", "difficultyItems[" + std::to_string(c.item) + "].selectedButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIModelSelect"));
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_GameSelected, 0), c.mode);
    // The options screen stayed open beneath the mode list, so its caption must name the new mode
    // without being reopened.
    EXPECT_EQ(TextOf("UIOption", "modeText"),
              I18NManager::Instance().GetSuitTitleByGameSelected(static_cast<GameSelected>(c.mode)).value());
    host->RunSeconds(1.6);  // the mode's tip goes by itself
    // Back leaves the options screen, since the start button pressed next belongs to the menu.
    host->Back();
    Quiet();
    Click("UIMenu", "startButton");
    Quiet();
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    // Ends the test here when there is no game, because the next check calls through this pointer.
    ASSERT_NE(GameLogic::Current(), nullptr);
    EXPECT_EQ(GameLogic::Current()->GetDiffculty(), c.difficulty);
    EXPECT_EQ(static_cast<int>(GameManager::Instance().gameSelected), c.mode);
    EXPECT_EQ(ShareData::stacks.size(), c.piles);
    std::set<int> colours;
    // The set keeps one entry for each different colour however many cards share it, so its size
    // is the number of suits in the deal.
    for (Card* card : ShareData::cards) colours.insert(card->Color);
    EXPECT_EQ(colours.size(), c.suits);
}
// Read {1, 5, 11, 17, 2} as follows: the second entry stores mode 5, which deals difficulty 11 on
// 17 stacks with two suits. The case names are built from the stored mode, as in Mode5, so a mode
// can appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Modes, UIOptionModeTest,
                         testing::Values(ModeCase{0, 1, 10, 17, 1}, ModeCase{1, 5, 11, 17, 2}, ModeCase{2, 2, 1, 23, 1},
                                         ModeCase{3, 3, 2, 23, 2}, ModeCase{4, 4, 4, 23, 4}),
                         [](const testing::TestParamInfo<ModeCase>& p) { return "Mode" + std::to_string(p.param.mode); });

}  // namespace
