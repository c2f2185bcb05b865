// The top bar redrawn after a change of language, and what the orientation
// setting lets a turn of the device do to the table.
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

// The name goes to SetLanguage as it stands and also becomes the suffix of the test's name, so it
// has to be made of characters gtest accepts there.
struct LanguageCase {
    const char* language;
};

// WithParamInterface adds only the parameter, because ViewsApp already brings the gtest fixture
// base.
class TopBarLanguage : public ViewsApp, public testing::WithParamInterface<LanguageCase> {};

TEST_P(TopBarLanguage, CaptionsFollowTheLanguageSwitch) {
    Open();
    // Set before Launch, so the captions recorded below are English whatever language the app
    // would otherwise start in.
    I18NManager::Instance().SetLanguage("English");
    Launch();
    auto* top = Views().GetUIView<ui::UITop>();
    ASSERT_NE(top, nullptr);
    I18NManager& i18n = I18NManager::Instance();
    // The text objects are fetched once and read again after the switch, so the test relies on the
    // bar changing its captions in place.
    const struct {
        engine::Text* text;
        const char* key;
    } captions[] = {{top->scoreText, "menu.score"}, {top->timeText, "menu.time"}, {top->stepText, "menu.moves"}};
    std::vector<std::string> english;
    for (const auto& c : captions) {
        // rfind with position 0 is a test for "starts with". For a title "Score", the caption
        // "Score 500" gives 0 and "Scores 500" gives npos. The value behind the blank is not
        // compared.
        ASSERT_EQ(c.text->text.rfind(i18n.Localize(c.key) + " ", 0), 0u) << c.text->text;
        english.push_back(c.text->text);
    }

    i18n.SetLanguage(GetParam().language);
    // The captions are read only after some frames have run, which gives the bar time to redraw.
    host->RunSeconds(0.1);
    Quiet();
    ASSERT_EQ(i18n.GetLanguage(), GetParam().language);
    for (size_t k = 0; k < std::size(captions); ++k) {
        const std::string title = i18n.Localize(captions[k].key);
        // Localize alone could hand back the English title and the next check would still pass, so
        // the English caption must not start with the new title.
        EXPECT_NE(english[k].rfind(title, 0), 0u) << captions[k].key << " is not translated";
        EXPECT_EQ(captions[k].text->text.rfind(title + " ", 0), 0u) << captions[k].text->text;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TopBarLanguage,
                         testing::Values(LanguageCase{"German"}, LanguageCase{"Japanese"}, LanguageCase{"Russian"}),
                         [](const testing::TestParamInfo<LanguageCase>& p) { return std::string(p.param.language); });

// The back key's quit window asks in each language of the table, with its
// no button following the language, and "no" keeps the game going.
TEST_F(ViewsApp, TheQuitWindowAsksInEveryLanguage) {
    Launch();
    I18NManager& i18n = I18NManager::Instance();
    // Pins the size of the language table, so adding or dropping a language means changing this
    // number too.
    ASSERT_EQ(i18n.GetSuportLanguages().size(), 13u);
    i18n.SetLanguage("English");
    const std::string english = i18n.Localize("quit.confirm");
    // Each round opens the window afresh and closes it again, so a window left over from the last
    // language cannot satisfy the checks.
    for (const std::string& language : i18n.GetSuportLanguages()) {
        i18n.SetLanguage(language);
        host->RunSeconds(0.1);
        GameManager::Instance().OnEscapeKeyDown();
        Quiet();
        auto* quit = Views().GetUIView<ui::KivQuitWindow>();
        ASSERT_NE(quit, nullptr) << language;
        ASSERT_TRUE(Views().IsShown(ui::KivQuitWindow::ClassName)) << language;
        const std::string question = quit->contentText->text;
        EXPECT_EQ(question, i18n.Localize("quit.confirm")) << language;
        EXPECT_FALSE(question.empty()) << language;
        // The cast gives null both when there is no "Caption" and when it is not a Text; the
        // assertion below covers both.
        auto* no = dynamic_cast<engine::Text*>(quit->cancelButton->FindByName("Caption"));
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(no->text, i18n.Localize("common.no")) << language;
        if (language != "English") {
            EXPECT_NE(question, english) << language << " is not translated";
        }
        Click(ui::KivQuitWindow::ClassName, "cancelButton");
        // Leaves the window time to close before it is looked for.
        host->RunSeconds(1);
        Quiet();
        EXPECT_FALSE(Views().IsShown(ui::KivQuitWindow::ClassName)) << language;
        EXPECT_FALSE(engine::Device::QuitRequested()) << language;
    }
}

// Device orientation kinds, as the watcher reports them.
constexpr int kPortrait = 1, kLandscapeLeft = 3, kLandscapeRight = 4;

struct TurnStep {
    int device;          // the kind the device turns to
    bool landscape;      // the table laid out in landscape afterwards
    int screen;          // the screen's orientation kind afterwards
};
// The steps run one after another in the same game, so each starts from the state the one before
// it left.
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
        // Here y grows upward. With the first stack centred at 600 and 100 high, a stock centred
        // at 450 reads as landscape and one at 700 as portrait.
        return stock.Center().y < first.Center().y - first.height;
    }
};

TEST_P(OrientationRules, TheSettingDecidesWhatATurnDoes) {
    const TurnCase& tc = GetParam();
    Open();
    // The setting is in place before Launch, so that the starting layout already follows it.
    SettingManager::Instance().SetScreenOrientation(tc.setting);
    SettingManager::Instance().SetGameSelected(2);
    Launch();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    Quiet();
    GameManager* gm = &GameManager::Instance();
    // The manager's flag and the measured layout are checked separately, since one could change
    // without the other. A wrong start makes the steps meaningless, hence the assertions.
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

// In the Auto case the device reports 3, 1, 4, 1 and the screen is expected at 3, 3, 4, 4:
// portrait leaves the last landscape side in place.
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
