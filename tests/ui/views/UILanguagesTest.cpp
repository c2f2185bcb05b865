// The languages screen in the running game: when the language switches and
// what is redrawn.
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

class UILanguagesTest : public SettingsApp {};

TEST_F(UILanguagesTest, TheLanguageSwitchesWhenItsScreenClosesAndEveryOpenViewIsRedrawn) {
    Launch();
    OpenOptions();
    Click("UIOption", "languageButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UILanguages"));
    // The list is a None dialog: the options stay shown beneath it.
    EXPECT_TRUE(Views().IsShown("UIOption"));
    Click("UILanguages", "itemDict[German].selectedButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UILanguages"));
    EXPECT_EQ(Count(MsgType::UI_Setting_Language_Changed), 1);
    EXPECT_EQ(PlayerPrefsHelper::GetString(PrefsKey::Setting_Language, ""), "German");
    // Captions of the open dialog and of the bars, and names written in code.
    auto* option = Views().GetUIView<ui::UIOption>();
    auto* title = dynamic_cast<engine::Text*>(option->FindByName("TopBar")->FindByName("Title"));
    EXPECT_EQ(title->text, "Optionen");
    EXPECT_EQ(TextOf("UIOption", "languageText"), "Deutsch");
    EXPECT_EQ(TextOf("UIOption", "modeText"), I18NManager::Instance().Localize("option.Classics_Easy"));
    EXPECT_EQ(TextOf("UIOption", "modeText"), "Klassisch · 1 Farbe");
    auto* hint = dynamic_cast<engine::Text*>(FieldOf("UIMenu", "hitButton")->FindByName("Caption"));
    EXPECT_EQ(hint->text, "Tipp");
}

TEST_F(UILanguagesTest, TheLanguageInUseClosesTheListSilentlyAndTheBackKeyStillSwitches) {
    Launch();
    OpenOptions();
    Click("UIOption", "languageButton");
    Quiet();
    Click("UILanguages", "itemDict[English].selectedButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UILanguages"));
    EXPECT_EQ(Count(MsgType::UI_Setting_Language_Changed), 0);
    Click("UIOption", "languageButton");
    Quiet();
    // A pick is kept while the list is open; leaving by the back key switches too.
    Views().GetUIView<ui::UILanguages>()->currentSelectedId = "Japanese";
    host->Back();
    Quiet();
    EXPECT_EQ(I18NManager::Instance().GetLanguage(), "Japanese");
    EXPECT_EQ(Count(MsgType::UI_Setting_Language_Changed), 1);
    EXPECT_TRUE(Views().IsShown("UIOption"));
}

}  // namespace
