// Where the desktop window opens on displays of several sizes, the desktop's
// scale and the remembered place.
#include "app/common/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace window_place {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Box; elsewhere a failed comparison would dump the raw bytes instead of, say, 135,76 1649x928.
void PrintTo(const Box& b, std::ostream* os) { *os << b.x << "," << b.y << " " << b.w << "x" << b.h; }
}  // namespace window_place

namespace {

using window_place::Box;
using window_place::Display;

struct PlaceCase {
    const char* display;
    // The origin counts as well as the size: it is non-zero beside another display or below a
    // panel.
    Box usable;
    bool landscape;
    Box expected;
};
class WindowPlacementDefaultTest : public ::testing::TestWithParam<PlaceCase> {};

// The exact box is compared first, then the rules behind it, which also hold for rows added later:
// no edge leaves the usable area, and the shape is 16:9 or 9:16.
TEST_P(WindowPlacementDefaultTest, FitsTheUsableAreaInTheTablesShape) {
    const PlaceCase& c = GetParam();
    const Box b = window_place::DefaultWindow(Display{c.usable, 1}, c.landscape);
    EXPECT_EQ(b, c.expected) << c.display;
    EXPECT_GE(b.x, c.usable.x);
    EXPECT_GE(b.y, c.usable.y);
    EXPECT_LE(b.x + b.w, c.usable.x + c.usable.w);
    EXPECT_LE(b.y + b.h, c.usable.y + c.usable.h);
    // The table's own shape, to the pixel of rounding.
    const double ratio = c.landscape ? 16.0 / 9 : 9.0 / 16;
    // Whole pixels cannot hit the ratio exactly, so the width may be off by up to two: 1649 / 928
    // is about 1.7769 against 1.7778, within 2 / 928.
    EXPECT_NEAR(static_cast<double>(b.w) / b.h, ratio, 2.0 / b.h);
}
// Each window is centred with the half pixel dropped: (1920 - 1649) / 2 gives 135. The usable
// area's origin is added, so under the 40 px panel y is 40 + (960 - 801) / 2, which is 119.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowPlacementDefaultTest,
    ::testing::Values(
        PlaceCase{"1920x1080, landscape", {0, 0, 1920, 1080}, true, {135, 76, 1649, 928}},
        PlaceCase{"1920x1080, portrait", {0, 0, 1920, 1080}, false, {699, 76, 522, 928}},
        // A panel along the top: the window stays below it.
        PlaceCase{"1600x1000 less a 40 px panel", {0, 40, 1600, 960}, true, {87, 119, 1425, 801}},
        PlaceCase{"1080x1920 turned display, portrait", {0, 0, 1080, 1920}, false, {66, 118, 947, 1684}},
        PlaceCase{"1366x768 laptop", {0, 0, 1366, 768}, true, {107, 60, 1152, 648}},
        PlaceCase{"second display at 1920,0", {1920, 0, 2560, 1440}, true, {2087, 94, 2225, 1252}}));

TEST(WindowPlacementTest, NeverLargerThanTheUsableArea) {
    const Display d{{0, 0, 1366, 768}, 1};
    struct Case {
        const char* what;
        Box got;
        Box expected;
    };
    // An asked size is cut on the side that is too long, while a remembered one shrinks in
    // proportion: 1920x1080 times 768 / 1080 gives 1365x768. Turning 800x450 at 100,100 keeps the
    // centre 500,325; 450x800 shrinks to 432x768, so x is 500 - 216 = 284 and y, at -59, moves to
    // 0. A turned window that is too tall stops at 648, the default window's height here, not at
    // 768. Keeping to a shape cuts the longer side down to a square and leaves the corner alone.
    const Case cases[] = {
        {"asked too tall", window_place::AskedWindow(d, 720, 1280), {323, 0, 720, 768}},
        {"asked to fit", window_place::AskedWindow(d, 800, 600), {283, 84, 800, 600}},
        // The last run's window on a larger display: as large as fits, in its shape, moved onto the display.
        {"remembered, too big", window_place::RememberedWindow(d, {500, 300, 1920, 1080}, true), {1, 0, 1365, 768}},
        {"remembered, fits", window_place::RememberedWindow(d, {10, 20, 800, 450}, true), {10, 20, 800, 450}},
        {"remembered, off the display", window_place::RememberedWindow(d, {3000, -50, 800, 450}, true), {566, 0, 800, 450}},
        // The setting changed to portrait since: the window turns about its centre.
        {"remembered, other shape", window_place::RememberedWindow(d, {100, 100, 800, 450}, false), {284, 0, 432, 768}},
        {"turned, fits", window_place::TurnedWindow(d, {400, 200, 500, 300}), {500, 100, 300, 500}},
        {"turned, too tall", window_place::TurnedWindow(d, {100, 100, 1200, 675}), {518, 113, 364, 648}},
        {"kept landscape", window_place::KeptToShape({5, 5, 700, 1000}, true), {5, 5, 700, 700}},
        {"kept portrait", window_place::KeptToShape({5, 5, 1000, 700}, false), {5, 5, 700, 700}},
        {"kept, already right", window_place::KeptToShape({5, 5, 1000, 700}, true), {5, 5, 1000, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(WindowPlacementTest, AWideDisplayIsTabletClass) {
    EXPECT_TRUE(window_place::IsTabletClass({{0, 0, 1920, 1080}, 1}));
    EXPECT_FALSE(window_place::IsTabletClass({{0, 0, 1080, 1920}, 1}));
    // A square area is not wide enough: the width has to exceed the height.
    EXPECT_FALSE(window_place::IsTabletClass({{0, 0, 1000, 1000}, 1}));
}

TEST(WindowPlacementTest, TheRememberedPlaceReadsBackAndNonsenseIsRefused) {
    auto back = window_place::Decode(window_place::Encode({-20, 40, 1280, 720}, true));
    ASSERT_TRUE(back);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(back->first, (Box{-20, 40, 1280, 720}));
    EXPECT_TRUE(back->second);
    // In turn: nothing, too few numbers, a flag other than 0 or 1, a width too small, trailing
    // text, and no numbers.
    for (const char* bad : {"", "1 2 3", "0 0 1280 720 2", "0 0 10 720 0", "0 0 1280 720 0 extra", "a b c d e"})
        EXPECT_FALSE(window_place::Decode(bad)) << "'" << bad << "'";
}

TEST(WindowPlacementTest, TheScaleComesFromTheOptionThenTheVariableThenXftDpi) {
    struct Case {
        std::optional<float> option;
        const char* environment;
        std::optional<float> xft;
        float expected;
    };
    // Xft's value is divided by 96, so 144 gives 1.5. Results are held between 0.5 and 4, as 20
    // and "9" show, but "-3" counts as unset and gives 1, not the lower bound. An empty variable
    // lets Xft decide.
    const Case cases[] = {
        {std::nullopt, nullptr, std::nullopt, 1.0f},  {std::nullopt, nullptr, 192.0f, 2.0f},
        {std::nullopt, "1.5", 192.0f, 1.5f},          {1.25f, "1.5", 192.0f, 1.25f},
        {std::nullopt, "", 144.0f, 1.5f},             {std::nullopt, "nonsense", 96.0f, 1.0f},
        {std::nullopt, "-3", std::nullopt, 1.0f},     {std::nullopt, "9", std::nullopt, 4.0f},
        {std::nullopt, nullptr, 20.0f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(window_place::ResolveScale(c.option, c.environment, c.xft), c.expected)
            << (c.environment ? c.environment : "(unset)");
}

}  // namespace
