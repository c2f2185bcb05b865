// The screens of progress drawn through spider-cli in both layouts: the
// win screen, the calendar, the themes, the new-theme tip and the developer
// panel, each checked for what it shows by the colours of its parts.
#include <gtest/gtest.h>

#include "support/AppRun.h"

namespace {

using app_test::Pixel;

// How many pixels of the image satisfy `test`.
template <typename F>
long CountPixels(const engine::Bitmap& b, F&& test) {
    long n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) n += test(app_test::At(b, x + 0.5f, y + 0.5f)) ? 1 : 0;
    return n;
}
bool Near(Pixel p, int r, int g, int b, int tol) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}
bool Gold(Pixel p) { return p.r > 200 && p.g > 140 && p.g < 205 && p.b < 100; }           // crowns, stars, the in-use frame
bool ButtonGreen(Pixel p) { return Near(p, 46, 125, 50, 28); }                            // play, apply, new game
bool AlarmRed(Pixel p) { return p.r > 160 && p.g < 75 && p.b < 75; }                      // clear progress, video badge
bool BadgeBlue(Pixel p) { return p.b > 150 && p.r < 60 && p.g > 80 && p.g < 130; }        // win-lock badge
bool PanelWhite(Pixel p) { return p.r > 236 && p.g > 236 && p.b > 236; }
bool DayDisc(Pixel p) { return p.g > p.r + 4 && p.r > 170 && p.r < 228 && p.b > 165 && p.b < 232; }  // playable days

struct Expect {
    bool (*test)(Pixel);
    const char* what;
    double minShare;  // of the image's pixels
};
struct ScreenCase {
    std::string name;
    bool landscape;
    std::vector<std::string> steps;  // after start
    const char* view;                // on top when the shot is taken
    std::vector<Expect> expects;
};

class ProgressScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(ProgressScreen, ShowsItsParts) {
    const ScreenCase& c = GetParam();
    auto dir = app_test::FreshDir("progress-" + c.name);
    auto png = (dir / "shot.png").string();
    std::vector<std::string> script;
    if (c.landscape) script.push_back("set Setting_Orientation int 1");
    // Four wins so far: the next one opens the theme that needs five.
    script.push_back(
        "set Player_Statistics text {\"1\":{\"difficulty\":1,\"gamePlayed\":4,\"gameWin\":4,\"winningStreak\":0,"
        "\"lastGameResult\":true,\"bestSteps\":100,\"bestScore\":900,\"bestTime\":100,\"totalScore\":3600}}");
    script.push_back("start");
    for (const auto& s : c.steps) script.push_back(s);
    script.push_back("screenshot " + png);
    auto answers = app_test::RunCli(dir, c.landscape ? "1920x1080" : "720x1280", script, true);
    ASSERT_EQ(answers.size(), script.size());
    for (const auto& a : answers) ASSERT_TRUE(a.value("ok", false)) << a.dump().substr(0, 300);
    const auto& shot = answers.back();
    ASSERT_FALSE(shot["views"].empty());
    EXPECT_EQ(shot["views"].back(), c.view);

    engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(engine::sdl::LoadPng(png, image, &error)) << error;
    const double total = static_cast<double>(image.width) * image.height;
    for (const Expect& e : c.expects) {
        const double share = CountPixels(image, e.test) / total;
        EXPECT_GE(share, e.minShare) << e.what << ": " << share;
    }
}

const std::vector<std::string> kWin = {"newgame 2", "solve"};
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<std::string> kDevCode = {"press UIMenu.dailyButton",       "press UIDaily.devInputCodeBtn1",
                                           "press UIDaily.devInputCodeBtn3", "press UIDaily.devInputCodeBtn2",
                                           "press UIDaily.devInputCodeBtn1", "press UIDaily.devInputCodeBtn3"};

std::vector<ScreenCase> Cases() {
    std::vector<ScreenCase> v;
    for (bool land : {false, true}) {
        const std::string o = land ? "Landscape" : "Portrait";
        // The tip closed, the win screen itself: its star, its button, its white panel.
        v.push_back({"Complete", land, Then(kWin, {"back"}), "UIGameComplete",
                     {{Gold, "star", 0.0008}, {ButtonGreen, "new game button", 0.018}, {PanelWhite, "panel", 0.10}}});
        v.push_back({"NewThemeTip", land, kWin, "UITipNewTheme",
                     {{ButtonGreen, "apply button", 0.03}, {PanelWhite, "panel", 0.18}}});
        v.push_back({"Calendar", land, {"press UIMenu.dailyButton"}, "UIDaily",
                     {{DayDisc, "playable days", 0.035}, {ButtonGreen, "selected day and play", 0.015}, {PanelWhite, "panel", 0.35}}});
        v.push_back({"Themes", land, {"press UIMenu.themeButton"}, "UITheme",
                     {{Gold, "in-use frame", 0.004}, {AlarmRed, "video badges", 0.008}, {BadgeBlue, "win badges", 0.013}}});
        v.push_back({"Developer", land, kDevCode, "UIDeveloper",
                     {{AlarmRed, "clear progress", 0.018}, {ButtonGreen, "switches and solve", 0.03}, {PanelWhite, "panel", 0.35}}});
        for (auto it = v.end() - 5; it != v.end(); ++it) it->name += o;
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgressScreen, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ScreenCase>& p) { return p.param.name; });

}  // namespace
