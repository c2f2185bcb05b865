// Cover scaling of theme backgrounds and the theme's body per orientation.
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
#include "ui/views/FullScreenSprite.h"
#include "ui/views/FullScreenTextureTile.h"
#include "engine/scene/Text.h"
#include "support/ResetWorld.h"

namespace {

// Checks how backgrounds are stretched to cover screens that are not 16:9. The sprite, the theme
// that holds such sprites and the tiled texture are each given a screen shape, and the resulting
// scale or size is compared with the ratio worked out by hand.
TEST(FullScreenSpriteTest, ATallPhoneGrowsAPortraitPictureOnlyInHeight) {
    engine::Vec2 s = ui::FullScreenSprite::CoverScale(1, 1, false, 9, 19.5f);
    EXPECT_FLOAT_EQ(s.x, 1);
    // 19.5 / 9 is 2.1667, and divided by 16 / 9 it gives 1.21875.
    EXPECT_NEAR(s.y, 19.5 / 9 / (16.0 / 9), 1e-4);
    // The design shape itself changes nothing.
    engine::Vec2 same = ui::FullScreenSprite::CoverScale(2, 2, false, 720, 1280);
    EXPECT_FLOAT_EQ(same.x, 2);
    EXPECT_FLOAT_EQ(same.y, 2);
}

TEST(ThemeOrientationTest, ShowsOneBodyAndScalesOnlyShownPictures) {
    engine::Engine::Reset();
    // 900 x 1950 has the same 9 : 19.5 shape as above, so the portrait picture should again grow
    // by 1.21875.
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
    // The hidden picture keeps its scale of 1.
    EXPECT_FLOAT_EQ(theme.landscapeGo->localScale.y, 1);
    engine::Device::Reset();
}

TEST(FullScreenTextureTileTest, ANarrowScreenStretchesTheHeightAWideOneTheWidth) {
    ui::FullScreenTextureTile tile;
    engine::Vec2 narrow{100, 100};
    tile.Apply(narrow, 900, 1950, 0.1f, 0.9f);
    EXPECT_FLOAT_EQ(narrow.x, 100);
    // The height grows to 121.875, and the band from 0.1 to 0.9 keeps 0.8 of it: 97.5.
    EXPECT_NEAR(narrow.y, 0.8 * (100 * 1950.0 / 900 / (16.0 / 9)), 1e-3);
    engine::Vec2 wide{100, 100};
    tile.Apply(wide, 1080, 1440);
    // 1440 / 1080 is 0.75 of 16 / 9, so the width becomes 100 / 0.75 = 133.33. Without a band the
    // height stays whole.
    EXPECT_NEAR(wide.x, 100 / ((1440.0 / 1080) / (16.0 / 9)), 1e-3);
    EXPECT_FLOAT_EQ(wide.y, 100);
}

}  // namespace
