// Device, screen and layout orientations converted and paired.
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

// Checks the orientation conversions as a chain, device to screen to layout, using a table of
// readings from 0 to 6. The screen value that the first conversion returns is fed to the second,
// so a row covers both steps. A separate test checks which pairs of values share a layout.
struct Conversion {
    int device;
    int screen;
    MyOrientation layout;
};
class ScreenOrientationToolsConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ScreenOrientationToolsConversionTest, DeviceToScreenToLayout) {
    const Conversion& c = GetParam();
    int screen = ScreenOrientationTools::DeviceOrientationToScreenOrientation(c.device);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(ScreenOrientationTools::ScreenOrientationToMyOrientation(screen), c.layout);
}
// Readings 5 and 6 have no screen value of their own and become 0, which lays out as portrait;
// only 3 and 4 give landscape.
INSTANTIATE_TEST_SUITE_P(Values, ScreenOrientationToolsConversionTest,
                         ::testing::Values(Conversion{0, 0, MyOrientation::Portrait}, Conversion{1, 1, MyOrientation::Portrait},
                                           Conversion{2, 2, MyOrientation::Portrait}, Conversion{3, 3, MyOrientation::Landscape},
                                           Conversion{4, 4, MyOrientation::Landscape}, Conversion{5, 0, MyOrientation::Portrait},
                                           Conversion{6, 0, MyOrientation::Portrait}));

TEST(ScreenOrientationToolsTest, SameLayoutPairsBothSidesOfEachFamily) {
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(3, 4));
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(1, 2));
    // The unknown value 0 counts as portrait here too, in line with the table above.
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(0, 1));
    EXPECT_FALSE(ScreenOrientationTools::IsSameLayout(1, 3));
    // The landscape value comes first here and second in the line above, so both argument orders
    // are covered.
    EXPECT_FALSE(ScreenOrientationTools::IsSameLayout(4, 2));
}

}  // namespace
