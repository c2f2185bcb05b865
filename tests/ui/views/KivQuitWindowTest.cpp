// The back key's quit window: asked before quitting, in every language of the table.
#include <gtest/gtest.h>

#include "support/SettingsFixture.h"
#include "engine/scene/Text.h"
#include "engine/scene/Canvas.h"
#include "player/MsgType.h"
#include "rules/Stack.h"
#include "present/i18n/I18NManager.h"
#include "flow/GameManager.h"
#include "ui/views/KivQuitWindow.h"
#include "ui/views/UITop.h"
#include "flow/GameLogic.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "engine/platform/Device.h"


namespace {

using views_test::SettingsApp;

// Runs the whole game and presses back to bring up the quit window, then answers it. One test goes
// through the languages and checks the wording, always answering no; the other follows the key
// from the host to the quit request. Each answer is followed by a wait for the game to settle
// before the result is read.
class KivQuitWindowTest : public SettingsApp {};

// The back key's quit window asks in each language of the table, with its
// no button following the language, and "no" keeps the game going.
TEST_F(KivQuitWindowTest, AsksInEveryLanguage) {
    Launch();
    I18NManager& i18n = I18NManager::Instance();
    // Pins the size of the table, so a language added or lost shows up here before the loop.
    ASSERT_EQ(i18n.GetSuportLanguages().size(), 13u);
    i18n.SetLanguage("English");
    // Kept for comparison: a language that merely falls back to the English text would pass the
    // check against Localize, but not the one against this string.
    const std::string english = i18n.Localize("quit.confirm");
    for (const std::string& language : i18n.GetSuportLanguages()) {
        i18n.SetLanguage(language);
        host->RunSeconds(0.1);
        // Calls the handler directly, while the test below sends the key through the host.
        GameManager::Instance().OnEscapeKeyDown();
        Quiet();
        auto* quit = Views().GetUIView<ui::KivQuitWindow>();
        ASSERT_NE(quit, nullptr) << language;
        ASSERT_TRUE(Views().IsShown(ui::KivQuitWindow::ClassName)) << language;
        const std::string question = quit->contentText->text;
        EXPECT_EQ(question, i18n.Localize("quit.confirm")) << language;
        EXPECT_FALSE(question.empty()) << language;
        auto* no = dynamic_cast<engine::Text*>(quit->cancelButton->FindByName("Caption"));
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(no->text, i18n.Localize("common.no")) << language;
        if (language != "English") {
            EXPECT_NE(question, english) << language << " is not translated";
        }
        // The window has to be closed in each pass, or the next language would find the old one
        // still open.
        Click(ui::KivQuitWindow::ClassName, "cancelButton");
        host->RunSeconds(1);
        Quiet();
        EXPECT_FALSE(Views().IsShown(ui::KivQuitWindow::ClassName)) << language;
        EXPECT_FALSE(engine::Device::QuitRequested()) << language;
    }
}

TEST_F(KivQuitWindowTest, TheBackKeyWithNothingOpenAsksBeforeQuitting) {
    Launch();
    host->Back();
    Quiet();
    ASSERT_TRUE(Views().IsShown("KivQuitWindow"));
    EXPECT_EQ(TextOf("KivQuitWindow", "contentText"), I18NManager::Instance().Localize("quit.confirm"));
    // The game was saved before the question.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_State, -1), static_cast<int>(GameLogic::Current()->state));
    // Refusing comes first, so the same run also shows that a refusal leaves the request unset and
    // that the next press asks again.
    Click("KivQuitWindow", "cancelButton");
    Quiet();
    EXPECT_FALSE(engine::Device::QuitRequested());
    host->Back();
    Quiet();
    Click("KivQuitWindow", "okButton");
    Quiet();
    EXPECT_TRUE(engine::Device::QuitRequested());
}

}  // namespace
