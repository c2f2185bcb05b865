// A tour of the settings screens, the questions and the bars in every
// language and both orientations through spider-cli: each screenshot shows
// its screen's own texts in that language, every label stays inside its box
// and its button and clear of the button's icon, and no text key is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/AppRun.h"

namespace {

using nlohmann::json;

// Each name is used as the value of Setting_Language, as the language key inside the text table
// and as part of the test's name and folder. It must therefore match the table's spelling and hold
// only characters that gtest accepts in a parameter name.
const std::vector<std::string> kLanguages = {"ChineseSimplified", "English", "ChineseTraditional", "French", "German",
                                             "Korean", "Portuguese", "Russian", "Spanish", "Japanese",
                                             "Indonesian", "Filipino", "Malay"};

// The packaged text table, read here rather than through the game.
const json& Table() {
    // Parsed once per process. With exceptions off, a missing or malformed file gives a discarded
    // value instead of a throw; the test's is_object check stops there, before any lookup.
    static const json table = [] {
        std::ifstream in(std::string(SPIDER_SOURCE_DIR) + "/assets/Localization.json");
        return json::parse(in, nullptr, false);
    }();
    return table;
}
// The const lookup adds nothing and needs both keys to exist, so a key listed in Tour() must have
// a text in the table for every entry of kLanguages.
std::string Text(const std::string& key, const std::string& language) { return Table()[key][language].get<std::string>(); }

// One stop of the tour. Its commands continue from whatever the stop before it left open, so a
// stop cannot be moved or removed without adjusting its neighbours.
struct Shot {
    const char* name;
    std::vector<std::string> before;  // commands that lead to the screen
    const char* view;                 // the view that must be on top; empty: the bars only
    std::vector<const char*> keys;    // texts of the screen that must be drawn
};

// All stops run in one session, and the leading "back" commands close what earlier stops opened.
// "reset" opens a question over the statistics, so "ok" starts with two: one for the question, one
// for the statistics. "mode" needs only one, because it returns from the languages to the options
// and presses a button there.
const std::vector<Shot>& Tour() {
    static const std::vector<Shot> tour = {
        {"menu", {}, "", {"menu.hint", "menu.undo", "menu.option", "menu.daily", "menu.theme"}},
        {"startbox", {"press UIMenu.startButton"}, "", {"start.newGame", "start.replay", "start.statistics", "start.daily"}},
        {"options",
         {"back", "press UIMenu.optionButton"},
         "UIOption",
         {"option.title", "option.autoHint", "option.sound", "option.orientation", "option.portrait", "option.landscape",
          "option.auto", "option.language", "option.mode", "common.on", "option.Brisko1"}},
        {"languages", {"press UIOption.languageButton"}, "UILanguages", {"language.title"}},
        {"mode",
         {"back", "press UIOption.modeButton"},
         "UIModelSelect",
         {"mode.title", "option.Brisko1", "option.Brisko2", "option.Classics_Easy", "option.Classics_Expert",
          "option.Classics_Master"}},
        {"statistics",
         {"back", "back", "press UIMenu.startButton", "press UIStartGameBox.statisticsButton"},
         "UIStatistics",
         {"statistics.title", "statistics.played", "statistics.won", "statistics.streak", "statistics.winRate",
          "statistics.bestMoves", "statistics.bestTime", "statistics.bestScore", "statistics.totalScore",
          "statistics.reset", "option.Brisko2"}},
        {"reset", {"press UIStatistics.resetButton"}, "UIMessageBoxYN", {"statistice.resetConfirm", "common.yes", "common.no"}},
        {"ok", {"back", "back", "show UIMessageBoxOK ..."}, "UIMessageBoxOK", {"common.ok"}},
        {"ny", {"back", "show UIMessageBoxNY ..."}, "UIMessageBoxNY", {"common.yes", "common.no"}},
        {"rate", {"back", "show UIRate"}, "UIRate", {"rate.title", "rate.message", "rate.later"}},
        {"toast", {"back", "show UIToast ..."}, "UIToast", {}},
        {"quit", {"wait 2", "back"}, "KivQuitWindow", {"quit.confirm", "common.yes", "common.no"}},
        {"quit-campaign", {"back", "show KivAdQuit"}, "KivAdQuit", {"quit.confirm", "promo.playOn", "promo.quit"}},
        {"self-promotion", {"back", "show KivAdsWindow"}, "KivAdsWindow", {"ad.label", "promo.install"}},
        {"consent", {"back", "show UIConsent"}, "UIConsent", {"consent.title", "consent.message", "consent.accept", "consent.refuse"}},
    };
    return tour;
}

struct TourCase {
    std::string language;
    bool landscape;
};

class ScreensTour : public testing::TestWithParam<TourCase> {};

// The slack widens the outer rectangle on all four sides: with a slack of 2 and an outer left edge
// at 10, an inner edge at 8 passes and one at 7 fails.
bool Inside(const json& inner, const json& outer, float slack) {
    return inner["x"].get<float>() >= outer["x"].get<float>() - slack &&
           inner["y"].get<float>() >= outer["y"].get<float>() - slack &&
           inner["x"].get<float>() + inner["w"].get<float>() <= outer["x"].get<float>() + outer["w"].get<float>() + slack &&
           inner["y"].get<float>() + inner["h"].get<float>() <= outer["y"].get<float>() + outer["h"].get<float>() + slack;
}
// Here the slack forgives contact: the rectangles must share more than `slack` on both axes. With
// a slack of 1, a box ending at x = 100 does not overlap one starting at 99, but does overlap one
// starting at 98. Boxes that merely touch never count.
bool Overlap(const json& a, const json& b, float slack) {
    return a["x"].get<float>() + a["w"].get<float>() > b["x"].get<float>() + slack &&
           b["x"].get<float>() + b["w"].get<float>() > a["x"].get<float>() + slack &&
           a["y"].get<float>() + a["h"].get<float>() > b["y"].get<float>() + slack &&
           b["y"].get<float>() + b["h"].get<float>() > a["y"].get<float>() + slack;
}

// The whole tour is scripted first, run in a single process, and only then checked. A failed
// ASSERT ends the case with its remaining screens unchecked, while a failed EXPECT lets the later
// ones report too.
TEST_P(ScreensTour, EveryScreenShowsItsTextsFittedAndNoKeyIsMissing) {
    const TourCase& tc = GetParam();
    ASSERT_TRUE(Table().is_object());
    const std::string tag = tc.language + (tc.landscape ? "-l" : "-p");
    auto dir = app_test::FreshDir("tour-" + tag);
    std::vector<std::string> script{"set Setting_Language text " + tc.language};
    if (tc.landscape) script.push_back("set Setting_Orientation int 1");
    script.push_back("start");
    // A quick-mode game: the menu names it by its fixed name.
    script.push_back("newgame 1");
    // The index is taken just before the screenshot command is added, so it is that command's own
    // position. In portrait three commands come first, which puts "menu" at 3; "startbox" adds one
    // press at 4 and has its shot at 5. The pointers stay valid because Tour() returns a static
    // vector.
    std::map<size_t, const Shot*> shotAt;  // answer index -> the screen shot there
    for (const Shot& shot : Tour()) {
        for (const std::string& cmd : shot.before) script.push_back(cmd);
        shotAt[script.size()] = &shot;
        script.push_back("screenshot " + (dir / (std::string(shot.name) + ".png")).string());
    }
    const auto file = dir / "script.txt";
    {
        std::ofstream out(file);
        for (const auto& l : script) out << l << "\n";
    }
    const auto errors = dir / "stderr.txt";
    // The screen is 720x1280 in both orientations; landscape comes from the setting alone, which
    // the width check of 1280 below confirms. Stderr goes to its own file so that stdout holds
    // just the answers.
    const std::string cmd = std::string("'") + SPIDER_CLI_PATH + "' --data '" + (dir / "data").string() +
                            "' --screen 720x1280 --script '" + file.string() + "' 2>'" + errors.string() + "'";
    std::vector<json> answers;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::string line;
        char buf[65536];
        // An answer longer than the buffer arrives in pieces, so they are joined until a newline
        // ends the line. A last line cut off without a newline is dropped and shows up as a wrong
        // answer count.
        while (std::fgets(buf, sizeof buf, p)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') {
                answers.push_back(json::parse(line, nullptr, false));
                line.clear();
            }
        }
        pclose(p);
    }
    // One answer per command is what makes the indices in shotAt valid for the answers as well.
    ASSERT_EQ(answers.size(), script.size());
    for (size_t i = 0; i < answers.size(); ++i) ASSERT_TRUE(answers[i].value("ok", false)) << script[i] << ": " << answers[i].dump();

    std::stringstream log;
    log << std::ifstream(errors).rdbuf();
    // The log covers the whole session, so a key missing on a screen passed through between two
    // shots fails the case too.
    EXPECT_EQ(log.str().find("no text for key"), std::string::npos) << log.str();

    for (const auto& [index, shot] : shotAt) {
        const json& a = answers[index];
        const std::string where = tag + " " + shot->name;
        EXPECT_EQ(a["width"], tc.landscape ? 1280 : 720) << where;
        const json& views = a["views"];
        if (*shot->view) {
            ASSERT_FALSE(views.empty());
            EXPECT_EQ(views.back(), shot->view) << where << ": " << views.dump();
        } else {
            EXPECT_EQ(views.back(), std::string(shot->name) == "menu" ? "UIMenu" : "UIStartGameBox") << where;
        }
        if (std::string(shot->name) == "menu") {
            bool quicker = false;
            // This label is compared as a literal, the same for every language, and is not looked
            // up in the table.
            for (const json& t : a["texts"]) quicker |= t["text"] == "QUICKER";
            EXPECT_TRUE(quicker) << where << ": the quick mode's label";
        }
        std::map<std::string, const json*> drawn;
        for (const json& t : a["texts"]) {
            // If the same text is drawn twice, the later entry replaces the earlier, and the ink
            // check below looks at that one.
            drawn[t["text"].get<std::string>()] = &t;
            const std::string what = where + " \"" + t["text"].get<std::string>() + "\"";
            // Shrunk or wrapped into its own box ...
            EXPECT_LE(t["drawn"]["w"].get<float>(), t["box"]["w"].get<float>() + 2) << what;
            // Height gets more room than width: a box 40 high allows 48 (40 * 1.15 + 2).
            EXPECT_LE(t["drawn"]["h"].get<float>(), t["box"]["h"].get<float>() * 1.15f + 2) << what;
            // ... which lies on its button, clear of the button's icon.
            if (t.contains("button")) {
                EXPECT_TRUE(Inside(t["drawn"], t["button"], 2)) << what << " runs past its button";
            }
            if (t.contains("icon")) {
                EXPECT_FALSE(Overlap(t["drawn"], t["icon"], 1)) << what << " runs under its icon";
            }
        }
        // The labelled buttons of one view stand apart from one another.
        std::vector<const json*> buttons;
        for (const json& t : a["texts"]) {
            if (!t.contains("button")) continue;
            // A button is recognised by its rectangle, so one carrying several texts is entered
            // once and not compared with itself.
            const bool known = std::any_of(buttons.begin(), buttons.end(), [&](const json* b) { return (*b)["button"] == t["button"]; });
            if (!known) buttons.push_back(&t);
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const json &p = *buttons[i], &q = *buttons[j];
                // A dialog may cover buttons of the view beneath it, so only buttons of the same
                // view are compared.
                if (p.value("view", "") != q.value("view", "")) continue;
                EXPECT_FALSE(Overlap(p["button"], q["button"], 2))
                    << where << ": the buttons of \"" << p["text"].get<std::string>() << "\" and \"" << q["text"].get<std::string>()
                    << "\" overlap";
            }
        engine::Bitmap image;
        std::string error;
        ASSERT_TRUE(engine::sdl::LoadPng(a["file"].get<std::string>(), image, &error)) << error;
        for (const char* key : shot->keys) {
            const std::string text = Text(key, tc.language);
            auto it = drawn.find(text);
            ASSERT_NE(it, drawn.end()) << where << ": " << key << " \"" << text << "\" is not drawn";
            // Ink where the text was drawn: some of its pixels differ from the corner's background.
            const json& r = (*it->second)["drawn"];
            const app_test::Pixel corner = app_test::At(image, r["x"].get<float>(), r["y"].get<float>());
            int ink = 0;
            for (float y = r["y"].get<float>(); y < r["y"].get<float>() + r["h"].get<float>(); y += 2)
                for (float x = r["x"].get<float>(); x < r["x"].get<float>() + r["w"].get<float>(); x += 2) {
                    app_test::Pixel p = app_test::At(image, x, y);
                    // The three channel differences are summed: 40 in each gives 120 and is not
                    // counted, 41 in each gives 123 and is. Sampling every second pixel, at least
                    // four such samples are needed.
                    ink += std::abs(p.r - corner.r) + std::abs(p.g - corner.g) + std::abs(p.b - corner.b) > 120;
                }
            EXPECT_GT(ink, 3) << where << ": no ink for " << key;
        }
        // Texts handed over by the opener are drawn as given.
        if (std::string(shot->name) == "toast" || std::string(shot->name) == "ok" || std::string(shot->name) == "ny") {
            // The toast lists no keys, so this is its only check for a particular text.
            EXPECT_TRUE(drawn.count("...")) << where << ": the opener's text";
        }
        if (std::string(shot->name) == "languages") {
            // The list names each language in its own script, so the same thirteen names are
            // expected whatever language is set.
            for (const char* name : {"简体中文", "English", "繁體中文", "Français", "Deutsch", "한국어", "Português", "русский",
                                     "Español", "日本語", "Indonesia", "Filipino", "Bahasa Melayu"})
                EXPECT_TRUE(drawn.count(name)) << where << ": " << name;
        }
        // A dialog's panel is light where its title stands (the self-promotion covers the screen in dark).
        if (*shot->view && std::string(shot->view).rfind("UIMessageBox", 0) != 0 && std::string(shot->view) != "KivQuitWindow" &&
            std::string(shot->view) != "KivAdsWindow" && !shot->keys.empty()) {
            // The first key must be the text standing on the panel, as the sample is taken 4
            // pixels above and left of it. The entry exists, since the loop over the keys has
            // already asserted it. A sum above 600 means an average above 200 per channel.
            const json& r = (*drawn[Text(shot->keys[0], tc.language)])["drawn"];
            app_test::Pixel panel = app_test::At(image, r["x"].get<float>() - 4, r["y"].get<float>() - 4);
            EXPECT_GT(panel.r + panel.g + panel.b, 600) << where << ": " << app_test::Show(panel);
        }
    }
    // After a failure the folder stays, with its screenshots, script and stderr, for a look at
    // what was drawn.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

std::vector<TourCase> AllCases() {
    std::vector<TourCase> out;
    for (const std::string& l : kLanguages)
        for (bool landscape : {false, true}) out.push_back({l, landscape});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensTour, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<TourCase>& p) {
                             // Gives names such as "EnglishPortrait", which must be unique across
                             // the cases; the folder tag uses "-p" and "-l" instead, as gtest
                             // allows no dash in a name.
                             return p.param.language + (p.param.landscape ? "Landscape" : "Portrait");
                         });

}  // namespace
