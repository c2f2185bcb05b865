// The top bar redrawn after a change of language.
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

// Launches the game in English, switches the language while it runs and checks that the score,
// time and moves captions of the top bar change with it. The English captions are kept from before
// the switch, so the test can also tell that the new titles really differ from them.
struct LanguageCase {
    const char* language;
};

class UITopLanguageTest : public ViewsApp, public testing::WithParamInterface<LanguageCase> {};

TEST_P(UITopLanguageTest, CaptionsFollowTheLanguageSwitch) {
    Open();
    I18NManager::Instance().SetLanguage("English");
    Launch();
    auto* top = Views().GetUIView<ui::UITop>();
    ASSERT_NE(top, nullptr);
    I18NManager& i18n = I18NManager::Instance();
    // Holds pointers to the bar's text objects, not copies of their text, so the second pass reads
    // what the switch has put there.
    const struct {
        engine::Text* text;
        const char* key;
    } captions[] = {{top->scoreText, "menu.score"}, {top->timeText, "menu.time"}, {top->stepText, "menu.moves"}};
    std::vector<std::string> english;
    for (const auto& c : captions) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the caption begins with the title and a blank. What follows is left open.
        ASSERT_EQ(c.text->text.rfind(i18n.Localize(c.key) + " ", 0), 0u) << c.text->text;
        english.push_back(c.text->text);
    }

    i18n.SetLanguage(GetParam().language);
    host->RunSeconds(0.1);
    Quiet();
    ASSERT_EQ(i18n.GetLanguage(), GetParam().language);
    for (size_t k = 0; k < std::size(captions); ++k) {
        const std::string title = i18n.Localize(captions[k].key);
        // If the new title already began the English caption, the next check would pass on a bar
        // that was never redrawn.
        EXPECT_NE(english[k].rfind(title, 0), 0u) << captions[k].key << " is not translated";
        EXPECT_EQ(captions[k].text->text.rfind(title + " ", 0), 0u) << captions[k].text->text;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, UITopLanguageTest,
                         testing::Values(LanguageCase{"German"}, LanguageCase{"Japanese"}, LanguageCase{"Russian"}),
                         [](const testing::TestParamInfo<LanguageCase>& p) { return std::string(p.param.language); });

}  // namespace
