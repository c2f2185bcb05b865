// The card face switches of the options screen, driven through spider-cli:
// each is stored, redraws the dealt table at once and holds after a restart.
// The screenshots are read for the inks and the size of the corner index.
#include <gtest/gtest.h>

#include <set>

#include "support/AppRun.h"

namespace {

using app_test::At;
using app_test::Pixel;

enum class Ink { None, Black, Red, Green, Blue };

Ink InkOf(Pixel p) {
    if (p.r + p.g + p.b < 200 && std::abs(p.r - p.b) < 40 && std::abs(p.g - p.b) < 40) return Ink::Black;
    if (p.r > p.g + 70 && p.r > p.b + 50) return Ink::Red;
    if (p.g > p.r + 40 && p.g > p.b + 20) return Ink::Green;
    if (p.b > p.r + 60 && p.b > p.g + 30) return Ink::Blue;
    return Ink::None;
}

const char* Name(Ink i) {
    switch (i) {
        case Ink::Black: return "black";
        case Ink::Red: return "red";
        case Ink::Green: return "green";
        case Ink::Blue: return "blue";
        default: return "none";
    }
}

// What the top card of each tableau pile shows in its upper left corner,
// where the rank sits: the most common ink, and the height in pixels of
// the rows holding any ink.
struct Corner {
    int color;  // 1 spade, 2 heart, 3 club, 4 diamond
    Ink ink;
    int inkRows;
    float cardHeight;
};

std::vector<Corner> TopCorners(const nlohmann::json& shot, const engine::Bitmap& image) {
    std::vector<Corner> out;
    for (int id = 0; id < 10; ++id) {
        const auto& card = shot["layout"][id]["cards"].back();
        const auto& data = shot["piles"][id].back();
        if (!data["up"].get<bool>()) continue;
        const float x0 = card["x"].get<float>(), y0 = card["y"].get<float>();
        const float w = card["w"].get<float>(), h = card["h"].get<float>();
        int counts[5] = {};
        int rows = 0;
        for (int y = static_cast<int>(y0 + 2); y < static_cast<int>(y0 + h * 0.36f); ++y) {
            bool any = false;
            for (int x = static_cast<int>(x0 + 3); x < static_cast<int>(x0 + w * 0.42f); ++x) {
                Ink i = InkOf(At(image, static_cast<float>(x), static_cast<float>(y)));
                counts[static_cast<int>(i)]++;
                any |= i != Ink::None;
            }
            rows += any;
        }
        int best = 1;
        for (int i = 2; i < 5; ++i)
            if (counts[i] > counts[best]) best = i;
        out.push_back({data["color"].get<int>(), counts[best] > 0 ? static_cast<Ink>(best) : Ink::None, rows, h});
    }
    return out;
}

struct Shot {
    nlohmann::json answer;
    engine::Bitmap image;
    std::vector<nlohmann::json> all;
};

// A four-suit deal at 1920x1080, then `switches` pressed on the options
// screen, the screen closed and the table photographed (landscape).
Shot PlayAndShoot(const std::filesystem::path& dir, const std::vector<std::string>& switches) {
    std::vector<std::string> script = {"set Setting_Orientation int 1", "start"};
    script.push_back("newgame 4");
    if (!switches.empty()) {
        script.push_back("show UIOption");
        for (const auto& s : switches) script.push_back("press UIOption." + s);
        script.push_back("back");
    }
    const std::string png = (dir / "shot.png").string();
    script.push_back("screenshot " + png);
    script.push_back("get Setting_FourColour");
    script.push_back("get Setting_LargeIndex");
    Shot s;
    s.all = app_test::RunCli(dir, "1920x1080", script);
    EXPECT_EQ(s.all.size(), script.size());
    for (const auto& a : s.all) EXPECT_TRUE(a.value("ok", false)) << a.dump().substr(0, 300);
    if (s.all.size() == script.size()) s.answer = s.all[script.size() - 3];
    std::string error;
    EXPECT_TRUE(engine::sdl::LoadPng(png, s.image, &error)) << error;
    return s;
}

struct FaceCase {
    const char* name;
    std::vector<std::string> switches;
    bool fourColour, largeIndex;
};

class CardFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(CardFaces, SwitchesAreStoredAndRedrawTheTableAtOnceAndAfterARestart) {
    const FaceCase& tc = GetParam();
    auto dir = app_test::FreshDir(std::string("faces-") + tc.name);
    Shot now = PlayAndShoot(dir, tc.switches);
    ASSERT_FALSE(now.all.empty());
    // A switch never touched has nothing stored: off.
    EXPECT_EQ(now.all[now.all.size() - 2]["int"].is_null() ? 0 : now.all[now.all.size() - 2]["int"].get<int>(), tc.fourColour ? 1 : 0);
    EXPECT_EQ(now.all.back()["int"].is_null() ? 0 : now.all.back()["int"].get<int>(), tc.largeIndex ? 1 : 0);
    // The same store, a new process, no switch touched: the table keeps the faces.
    Shot later = PlayAndShoot(dir, {});

    auto expected = [&](int color) {
        if (color == 2) return Ink::Red;
        if (color == 4) return tc.fourColour ? Ink::Blue : Ink::Red;
        if (color == 3) return tc.fourColour ? Ink::Green : Ink::Black;
        return Ink::Black;
    };
    for (const Shot* s : {&now, &later}) {
        auto corners = TopCorners(s->answer, s->image);
        ASSERT_GE(corners.size(), 8u);
        std::set<int> suits;
        for (const Corner& c : corners) {
            suits.insert(c.color);
            EXPECT_EQ(c.ink, expected(c.color)) << "suit " << c.color << " drawn " << Name(c.ink);
            // The index takes under 27% of the card's height, the large one over 29%.
            if (tc.largeIndex)
                EXPECT_GT(c.inkRows, c.cardHeight * 0.29f) << "suit " << c.color;
            else
                EXPECT_LT(c.inkRows, c.cardHeight * 0.27f) << "suit " << c.color;
        }
        EXPECT_GE(suits.size(), 2u) << "a four-suit deal shows more than one suit on top";
    }
}

INSTANTIATE_TEST_SUITE_P(Options, CardFaces,
                         testing::Values(FaceCase{"TwoColours", {}, false, false},
                                         FaceCase{"FourColours", {"fourColourToggle"}, true, false},
                                         FaceCase{"LargeIndex", {"largeIndexToggle"}, false, true},
                                         FaceCase{"Both", {"fourColourToggle", "largeIndexToggle"}, true, true},
                                         FaceCase{"OnAndOffAgain", {"fourColourToggle", "fourColourToggle"}, false, false}),
                         [](const testing::TestParamInfo<FaceCase>& p) { return std::string(p.param.name); });

}  // namespace
