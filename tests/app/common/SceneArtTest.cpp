// The font picker of the game's drawing: the answer follows the language in
// use and the text's script, however often and in whatever order it is asked.
#include "app/common/SceneArt.h"

#include <gtest/gtest.h>

#include <string>

#include "present/i18n/FontFinder.h"
#include "present/i18n/I18NManager.h"
#include "support/ViewsFixture.h"

namespace {

class GameFontPicker : public views_test::ViewsApp {};

TEST_F(GameFontPicker, FollowsTheLanguageAndTheScript) {
    if (!FontFinder::FindFontForAllLanguages().Found()) GTEST_SKIP() << "no Chinese, Japanese and Korean font installed";
    Launch(720, 1280);
    const engine::sdl::SdlRenderer::FontPicker pick = scene_render::GameFontPicker();
    struct Case {
        const char* language;
        const char* text;
        bool bold;
        FontFace expected;
    };
    const Case cases[] = {
        {"English", "Score", false, FontFinder::FindFont("English", false)},
        {"English", "Score", true, FontFinder::FindFont("English", true)},
        // A language's own name on the languages list.
        {"English", "日本語", false, FontFinder::FindFontForAllLanguages(false)},
        {"Japanese", "Score", false, FontFinder::FindFont("Japanese", false)},
        {"Japanese", "日本語", true, FontFinder::FindFont("Japanese", true)},
        {"Korean", "한국어", false, FontFinder::FindFont("Korean", false)},
        {"English", "Score", false, FontFinder::FindFont("English", false)},
        {"English", "日本語", false, FontFinder::FindFontForAllLanguages(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text + (c.bold ? " bold" : ""));
        I18NManager::Instance().SetLanguage(c.language);
        ASSERT_EQ(I18NManager::Instance().GetLanguage(), c.language);
        for (int again = 0; again < 2; ++again) {
            const engine::sdl::SdlRenderer::FontChoice f = pick(c.text, c.bold);
            EXPECT_EQ(f.file, c.expected.file);
            EXPECT_EQ(f.index, c.expected.index);
        }
    }
}

}  // namespace
