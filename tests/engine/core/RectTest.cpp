/*
 * Checks that a rectangle given by corner and size counts points on its edges as inside, and finds
 * its centre.
 */
#include "engine/core/Rect.h"

#include <gtest/gtest.h>

#include "engine/core/Vec2.h"

namespace engine {
namespace {

TEST(RectTest, ContainsIncludesTheEdges) {
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    // The far corner: 10 + 30 and 20 + 40.
    EXPECT_TRUE(r.Contains({40, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_FALSE(r.Contains({20, 60.1f}));
    EXPECT_EQ(r.Center(), (Vec2{25, 40}));
}

}  // namespace
}  // namespace engine
