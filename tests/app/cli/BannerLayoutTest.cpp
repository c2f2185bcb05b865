// The house banner of the demo content in the whole game, through spider-cli
// against a spider-services process: while it shows, the menu bar and the
// piles stand above it and take presses and taps; when it goes, the layout
// returns; in landscape none shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/AppRun.h"
#include "tools/services/ServicesProcess.h"

namespace {

using app_test::At;
using app_test::Show;
using nlohmann::json;

struct Box {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, y down from the top edge
    float Bottom() const { return y + h; }
};
Box BoxOf(const json& j) { return {j["x"].get<float>(), j["y"].get<float>(), j["w"].get<float>(), j["h"].get<float>()}; }

// The menu bar's buttons, by the rectangles of the labels the bar draws.
std::vector<Box> MenuButtons(const json& shot) {
    std::vector<Box> out;
    for (const json& t : shot["texts"])
        if (t.value("view", "") == "UIMenu" && t.contains("button")) out.push_back(BoxOf(t["button"]));
    std::sort(out.begin(), out.end(), [](const Box& a, const Box& b) { return a.x < b.x; });
    return out;
}

std::vector<Box> Cards(const json& shot) {
    std::vector<Box> out;
    for (const json& pile : shot["layout"])
        if (pile.is_object())
            for (const json& c : pile["cards"])
                if (c["shown"].get<bool>()) out.push_back(BoxOf(c));
    return out;
}

bool Posted(const json& answer, const char* message) {
    for (const json& m : answer["messages"])
        if (m == message) return true;
    return false;
}

class BannerLayout : public ::testing::Test {
protected:
    void SetUp() override {
        dir = app_test::FreshDir("banner-layout");
        std::filesystem::create_directories(dir / "server");
        std::filesystem::create_directories(dir / "game");
        key = (dir / "game.key").string();
        std::ofstream(key) << "banner-test-key\n";
        ASSERT_TRUE(server.Start({.program = SPIDER_SERVICES_PATH,
                                  .data = (dir / "server").string(),
                                  .content = std::string(SPIDER_SOURCE_DIR) + "/tools/services/content",
                                  .keyFile = key}));
    }
    void TearDown() override {
        server.Stop();
        std::filesystem::remove_all(dir);
    }
    std::vector<json> Run(const std::vector<std::string>& script) {
        return app_test::RunCli(dir / "game", "1080x1920", script, false,
                                {"--services", "http://127.0.0.1:" + std::to_string(server.Port()), "--services-key-file",
                                 key, "--region", "US"});
    }
    std::string Png(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
    std::string key;
    services_server::ServicesProcess server;
};

TEST_F(BannerLayout, TheMenuBarAndThePilesStandAboveTheBannerAndTheLayoutReturnsWhenItGoes) {
    const std::vector<std::string> script = {
        "start",
        "newgame 2",
        "screenshot " + Png("before.png"),
        "banner",
        "screenshot " + Png("banner.png"),
        "press UIMenu.hitButton",
        "press UIMenu.undoButton",
        "tap 0 5",
        "banner hide",
        "screenshot " + Png("after.png"),
        // The player turns the table to landscape in the options.
        "press UIMenu.optionButton",
        "press UIOption.orientationToggle[1]",
        "back",
        "banner",
        "screenshot " + Png("landscape.png"),
        // And back: the banner asked for again shows again, with its room.
        "press UIMenu.optionButton",
        "press UIOption.orientationToggle[0]",
        "back",
        "banner",
        "screenshot " + Png("portrait.png"),
    };
    const auto a = Run(script);
    ASSERT_EQ(a.size(), script.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i].value("ok", false)) << script[i] << ": " << a[i].dump();
    const json &before = a[2], &waited = a[3], &shown = a[4], &after = a[9], &landscape = a[14];

    EXPECT_TRUE(before["banner"].is_null());
    ASSERT_TRUE(waited["shown"].get<bool>()) << "the demo content turns the banner on: " << waited.dump();
    ASSERT_TRUE(shown["banner"].is_object());
    const Box banner = BoxOf(shown["banner"]);
    EXPECT_NEAR(banner.Bottom(), 1920, 1) << "along the bottom edge";
    EXPECT_NEAR(banner.w, 1080, 1);
    EXPECT_NEAR(banner.h, 150, 1) << "100 of the 720 x 1280 reference, drawn 1.5 times as large";

    // Every button of the bar and every card lies above the banner, the bar
    // just above it.
    const auto buttons = MenuButtons(shown);
    ASSERT_EQ(buttons.size(), 6u);
    for (const Box& b : buttons) {
        EXPECT_LE(b.Bottom(), banner.y + 0.5f) << "a menu button at " << b.x << "," << b.y;
        EXPECT_GT(b.Bottom(), banner.y - 60) << "the bar stands on the banner, not high above it";
    }
    for (const Box& c : Cards(shown)) EXPECT_LE(c.Bottom(), banner.y + 0.5f) << "a card at " << c.x << "," << c.y;
    // The piles hang from where they did; the bar moved up by the banner's height.
    ASSERT_EQ(shown["layout"].size(), before["layout"].size());
    for (size_t i = 0; i < before["layout"].size(); ++i)
        EXPECT_NEAR(shown["layout"][i]["y"].get<float>(), before["layout"][i]["y"].get<float>(), 0.5f) << "pile " << i;
    const auto buttonsBefore = MenuButtons(before);
    ASSERT_EQ(buttonsBefore.size(), buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) EXPECT_NEAR(buttonsBefore[i].y - buttons[i].y, banner.h, 1);

    // Pixels: the banner's navy strip and, just above it, the bar's dark green
    // between two buttons: neither lies over the other.
    engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(engine::sdl::LoadPng(Png("banner.png"), image, &error)) << error;
    const float between = (buttons[3].x + buttons[2].x + buttons[2].w) / 2;
    for (float x : {between, banner.w * 0.97f}) {
        app_test::Pixel in = At(image, x, banner.y + 4), above = At(image, between, banner.y - 4);
        EXPECT_GT(in.b, in.g + 20) << "the banner's picture at " << x << ": " << Show(in);
        EXPECT_GE(above.g, above.b) << "the menu bar above the banner: " << Show(above);
    }

    // Presses on the bar's buttons and taps on the piles reach them, not the banner.
    EXPECT_TRUE(Posted(a[5], "UI_Menu_Hit")) << a[5].dump();
    EXPECT_TRUE(Posted(a[6], "UI_Menu_Undo")) << a[6].dump();
    EXPECT_FALSE(a[7]["sounds"].empty()) << "the tap on pile 0 was taken: " << a[7].dump();

    // Hidden, the layout is the one without a banner.
    EXPECT_FALSE(a[8]["shown"].get<bool>());
    EXPECT_TRUE(after["banner"].is_null());
    const auto buttonsAfter = MenuButtons(after);
    ASSERT_EQ(buttonsAfter.size(), buttonsBefore.size());
    for (size_t i = 0; i < buttonsAfter.size(); ++i) EXPECT_NEAR(buttonsAfter[i].y, buttonsBefore[i].y, 0.5f);
    for (size_t i = 0; i < before["layout"].size(); ++i)
        EXPECT_NEAR(after["layout"][i]["y"].get<float>(), before["layout"][i]["y"].get<float>(), 0.5f) << "pile " << i;

    // Landscape never shows one, however long the game waits.
    EXPECT_FALSE(a[13]["shown"].get<bool>()) << a[13].dump();
    EXPECT_TRUE(landscape["banner"].is_null());
    EXPECT_EQ(landscape["width"], 1920) << "the screen turned";

    const json& again = a[19];
    EXPECT_EQ(again["width"], 1080);
    EXPECT_TRUE(a[18]["shown"].get<bool>()) << a[18].dump();
    ASSERT_TRUE(again["banner"].is_object()) << "back in portrait the banner returns";
    const Box returned = BoxOf(again["banner"]);
    for (const Box& b : MenuButtons(again)) EXPECT_LE(b.Bottom(), returned.y + 0.5f) << "a menu button at " << b.x << "," << b.y;
}

}  // namespace
