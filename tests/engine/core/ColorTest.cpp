/*
 * Runs a table of strings through Color::FromHtml and compares each channel. Six digits give alpha
 * 1, and a fourth pair sets it: "#0000FF40" ends in 0x40, which is 64, so alpha is 64 / 255. A
 * missing hash, a wrong length or a non-hex digit gives white.
 */
#include "engine/core/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorTest, FromHtmlReadsSixOrEightHexDigitsAndFallsBackToWhite) {
    struct Case {
        const char* html;
        Color expected;
    };
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff80", {0, 1, 128 / 255.0f, 1}},
        {"#0000FF40", {0, 0, 1, 64 / 255.0f}},
        {"#GG0000", Color::White()},
        {"FF000000", Color::White()},
        {"#FFF", Color::White()},
        {"#FF00000", Color::White()},
        {"", Color::White()},
    };
    for (const Case& c : cases) {
        Color got = Color::FromHtml(c.html);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.html;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.html;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.html;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.html;
    }
}

}  // namespace
}  // namespace engine
