/*
 * Compares the easing curves with hand-computed values, then checks that inputs at and beyond both
 * ends give exactly 0 or 1.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EaseTest, CurvesHitTheirKnownValuesAndStayInsideTheEnds) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375; InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 =
    // 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutCubic, 0.5f, 0.875f},  {Ease::OutCubic, 0.25f, 0.578125f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Evaluate(c.ease, c.t), c.expected) << static_cast<int>(c.ease);
    // OutBack is checked here but has no mid-curve value above.
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutCubic, Ease::InOutQuad, Ease::InCubic, Ease::OutBack}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, -3), 0) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 7), 1) << static_cast<int>(e);
    }
}

}  // namespace
}  // namespace engine
