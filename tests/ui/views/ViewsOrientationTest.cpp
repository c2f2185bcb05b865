// The orientation helpers: conversions, the watcher, cover scaling of theme
// backgrounds, and the start-up cover's figure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/scene/Image.h"
#include "ui/views/DeviceOrientationChange.h"
#include "ui/views/LoadingScene.h"
#include "ui/views/ScreenOrientationTools.h"
#include "ui/views/ThemeOrientation.h"
#include "engine/scene/Text.h"
#include "support/ResetWorld.h"

namespace {

using ui::ScreenOrientationTools;

// One row of the table below: a raw device reading, the screen orientation it must become, and the
// layout that screen value must then give.
struct Conversion {
    int device;
    int screen;
    MyOrientation layout;
};
class OrientationConversion : public ::testing::TestWithParam<Conversion> {};

// The second conversion is fed the result of the first, so one row checks the whole chain.
TEST_P(OrientationConversion, DeviceToScreenToLayout) {
    const Conversion& c = GetParam();
    int screen = ScreenOrientationTools::DeviceOrientationToScreenOrientation(c.device);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(ScreenOrientationTools::ScreenOrientationToMyOrientation(screen), c.layout);
}
// Readings 5 and 6 have no screen value of their own: both fall back to 0, which counts as
// portrait.
INSTANTIATE_TEST_SUITE_P(Values, OrientationConversion,
                         ::testing::Values(Conversion{0, 0, MyOrientation::Portrait}, Conversion{1, 1, MyOrientation::Portrait},
                                           Conversion{2, 2, MyOrientation::Portrait}, Conversion{3, 3, MyOrientation::Landscape},
                                           Conversion{4, 4, MyOrientation::Landscape}, Conversion{5, 0, MyOrientation::Portrait},
                                           Conversion{6, 0, MyOrientation::Portrait}));

// 0, 1 and 2 form the portrait family, 3 and 4 the landscape one.
TEST(OrientationTools, SameLayoutPairsBothSidesOfEachFamily) {
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(3, 4));
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(1, 2));
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(0, 1));
    EXPECT_FALSE(ScreenOrientationTools::IsSameLayout(1, 3));
    EXPECT_FALSE(ScreenOrientationTools::IsSameLayout(4, 2));
}

class Watcher : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        engine::Device::SetScreenSize(720, 1280);
        // The source is static and its lambda captures this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        ui::DeviceOrientationChange::deviceOrientationSource = [this] { return device; };
        // The listeners are attached before Start, so an announcement made while starting would be
        // recorded too and break the exact lists below.
        watcher.OnOrientationChange.push_back([this](int o) { turns.push_back(o); });
        watcher.OnResolutionChange.push_back([this](int w, int h) { sizes.push_back(std::to_string(w) + "x" + std::to_string(h)); });
        watcher.Start();
    }
    void TearDown() override {
        ui::DeviceOrientationChange::deviceOrientationSource = nullptr;
        testing_support::ResetWorld();
    }
    // Sets the reading, then runs the engine for 0.2 seconds so that the started watcher gets to
    // see it.
    void Hold(int reading) {
        device = reading;
        engine::Engine::Current().RunSeconds(0.2);
    }
    int device = 1;
    ui::DeviceOrientationChange watcher;
    std::vector<int> turns;
    std::vector<std::string> sizes;
};

// Readings 5, 6 and 0 do not count as turns. The second 3 comes after a 5, yet is not told again,
// because the last announced orientation is still 3.
TEST_F(Watcher, LyingFlatAndLiftingBackAnnouncesNothing) {
    Hold(5);
    Hold(1);
    Hold(6);
    Hold(0);
    Hold(1);
    EXPECT_TRUE(turns.empty());
    Hold(3);
    Hold(5);
    Hold(3);
    EXPECT_EQ(turns, std::vector<int>{3});
}

// The reading stays 1 while the width goes from 720 to 800. The list holds one entry, so the
// starting size is not announced.
TEST_F(Watcher, ASizeChangeIsAnnouncedWithoutATurn) {
    engine::Device::SetScreenSize(800, 1280);
    Hold(1);
    EXPECT_EQ(sizes, std::vector<std::string>{"800x1280"});
    EXPECT_TRUE(turns.empty());
}

// The turn to 4 is taken into the static orientation while the game is away, so the same reading
// after the return is no change.
TEST_F(Watcher, ATurnWhileTheGameIsAwayIsStoredAndNeverAnnounced) {
    watcher.SetGameDisappear();
    Hold(4);
    watcher.SetGameAppear();
    Hold(4);
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(ui::DeviceOrientationChange::orientation, 4);
}

// With no source set, a window wider than it is high reads as 3.
TEST_F(Watcher, WithoutASensorTheWindowShapeIsTheDevice) {
    ui::DeviceOrientationChange::deviceOrientationSource = nullptr;
    engine::Device::SetScreenSize(1280, 720);
    engine::Engine::Current().RunSeconds(0.2);
    EXPECT_EQ(turns, std::vector<int>{3});
}

// The result is the given scale times a correction: 19.5 / 9 is 2.1667, and divided by the design
// ratio 16 / 9 that gives 1.21875 for y.
TEST(CoverScale, ATallPhoneGrowsAPortraitPictureOnlyInHeight) {
    engine::Vec2 s = ui::FullScreenSprite::CoverScale(1, 1, false, 9, 19.5f);
    EXPECT_FLOAT_EQ(s.x, 1);
    EXPECT_NEAR(s.y, 19.5 / 9 / (16.0 / 9), 1e-4);
    // The design shape itself changes nothing.
    engine::Vec2 same = ui::FullScreenSprite::CoverScale(2, 2, false, 720, 1280);
    EXPECT_FLOAT_EQ(same.x, 2);
    EXPECT_FLOAT_EQ(same.y, 2);
}

// 1950 / 900 is the same ratio as 19.5 / 9, hence 1.21875 again for the portrait picture. The
// hidden landscape one keeps its scale of 1.
TEST(CoverScale, ThemeOrientationShowsOneBodyAndScalesOnlyShownPictures) {
    engine::Engine::Reset();
    engine::Device::SetScreenSize(900, 1950);
    ui::ThemeOrientation theme("theme");
    theme.portraitGo = theme.CreateChild<engine::Image>("portrait");
    theme.landscapeGo = theme.CreateChild<engine::Image>("landscape");
    theme.sprites.emplace_back(theme.portraitGo, false);
    theme.sprites.emplace_back(theme.landscapeGo, true);
    theme.SetScreenOrientation(false);
    EXPECT_TRUE(theme.portraitGo->ActiveSelf());
    EXPECT_FALSE(theme.landscapeGo->ActiveSelf());
    EXPECT_NEAR(theme.portraitGo->localScale.y, 1.21875, 1e-4);
    EXPECT_FLOAT_EQ(theme.landscapeGo->localScale.y, 1);
    engine::Device::Reset();
}

TEST(TextureTile, ANarrowScreenStretchesTheHeightAWideOneTheWidth) {
    ui::FullScreenTextureTile tile;
    engine::Vec2 narrow{100, 100};
    // Apply changes the vector in place. The height grows to 121.875 and is then cut to the band
    // from 0.1 to 0.9, leaving 97.5.
    tile.Apply(narrow, 900, 1950, 0.1f, 0.9f);
    EXPECT_FLOAT_EQ(narrow.x, 100);
    EXPECT_NEAR(narrow.y, 0.8 * (100 * 1950.0 / 900 / (16.0 / 9)), 1e-3);
    engine::Vec2 wide{100, 100};
    tile.Apply(wide, 1080, 1440);
    // 1440 / 1080 is 0.75 of the design ratio, so the width becomes 100 / 0.75, about 133.33.
    EXPECT_NEAR(wide.x, 100 / ((1440.0 / 1080) / (16.0 / 9)), 1e-3);
    EXPECT_FLOAT_EQ(wide.y, 100);
}

TEST(LoadingCover, CountsUpToAHundredThenLiftsHalfASecondLater) {
    engine::Engine::Reset();
    std::unique_ptr<ui::LoadingScene> cover = ui::LoadingScene::Build();
    cover->Start();
    std::vector<std::string> figures{cover->textLoading->text};
    auto& e = engine::Engine::Current();
    // Steps one frame at a time so that no figure is skipped; the frame limit ends the loop if
    // 100% is not reached.
    while (cover->textLoading->text != "100%" && e.FrameCount() < 200) {
        e.RunFrames(1);
        if (figures.back() != cover->textLoading->text) figures.push_back(cover->textLoading->text);
    }
    // Uneven steps up to 75%, then 80% to 100% one by one: 12 and 21 figures, 33 in all.
    std::vector<std::string> expected{"10%", "15%", "20%", "30%", "35%", "40%", "45%", "50%", "55%", "60%", "65%", "75%"};
    for (int n = 80; n <= 100; ++n) expected.push_back(std::to_string(n) + "%");
    EXPECT_EQ(figures, expected);
    EXPECT_TRUE(cover->IsShow());
    // The cover is still up after 0.45 seconds and gone after 0.55, which brackets the half
    // second.
    e.RunSeconds(0.45);
    EXPECT_TRUE(cover->IsShow());
    e.RunSeconds(0.1);
    EXPECT_FALSE(cover->IsShow());
    engine::Engine::Reset();
}

}  // namespace
