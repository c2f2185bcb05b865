/*
 * Checks the conversion between canvas reference units, screen pixels and the local space of
 * nodes. The canvas origin lies at the centre of the screen, a node's position is the centre of
 * its rectangle, and one scale serves both axes. Rectangles are converted outward to pixels and
 * points are converted back inward through the parents.
 */
#include "engine/scene/Canvas.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/scene/Image.h"

namespace engine {
namespace {

using CanvasTest = testing::EngineTest;
using testing::ExpectNear;

// ---- canvas ----

TEST_F(CanvasTest, CanvasMapsReferenceUnitsToScreenPixels) {
    struct Case {
        int screenW, screenH, refW, refH;
        Vec3 pos;
        Vec2 size;
        Rect screen;
        Vec2 canvasSize;  // the screen in reference units
    };
    // In the second row the scale is 1920 / 1280 = 1.5, so the centre is (540 + 150, 960 + 300) =
    // (690, 1260) and the 75x60 rectangle starts at (652.5, 1230). In the last row it is 1000 /
    // 1280 = 0.78125, which makes the canvas 1000 / 0.78125 = 1280 units wide instead of 720.
    const Case cases[] = {
        {720, 1280, 720, 1280, {0, 0, 0}, {100, 50}, {310, 615, 100, 50}, {720, 1280}},
        {1080, 1920, 720, 1280, {100, 200, 0}, {50, 40}, {652.5f, 1230, 75, 60}, {720, 1280}},
        {1920, 1080, 1280, 720, {-640, -360, 0}, {20, 20}, {-15, -15, 30, 30}, {1280, 720}},
        // Wider than the reference: the height decides the scale.
        {1000, 1000, 720, 1280, {0, 640, 0}, {100, 0}, {460.9375f, 1000, 78.125f, 0}, {1280, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screenW << "x" << c.screenH << " ref " << c.refW << "x" << c.refH);
        Canvas canvas;
        canvas.SetScreenSize(c.screenW, c.screenH);
        canvas.SetReferenceResolution(c.refW, c.refH);
        Node* n = canvas.CreateChild<Node>();
        n->localPosition = c.pos;
        n->size = c.size;
        ExpectNear(ScreenRectOf(*n), c.screen);
        ExpectNear(canvas.size, c.canvasSize);
        ExpectNear(ScreenRectOf(canvas), {0, 0, static_cast<float>(c.screenW), static_cast<float>(c.screenH)}, 0.01f);
        // The rectangle's centre is the node's own origin.
        ExpectNear(ScreenToLocalOf(*n, c.screen.Center()), {0, 0});
        EXPECT_EQ(CanvasOf(*n), &canvas);
    }
}

TEST_F(CanvasTest, ANewCanvasCoversTheDefaultScreen) {
    Canvas canvas;
    ExpectNear(ScreenRectOf(canvas), {0, 0, 720, 1280});
    EXPECT_TRUE(ScreenRectOf(canvas).Contains({700, 1200}));
}

TEST_F(CanvasTest, ScreenPointsBecomeLocalPointsOfNestedTurnedNodes) {
    Canvas canvas;
    canvas.SetScreenSize(1080, 1920);
    canvas.SetReferenceResolution(720, 1280);
    Node* table = canvas.CreateChild<Node>("table");
    table->localPosition = {100, 0, 0};
    auto* card = table->CreateChild<Image>("card");
    card->localPosition = {0, 50, 0};
    card->localRotation = 90;
    card->localScale = {2, 2, 1};
    card->size = {40, 20};
    // Local (10, 0) -> table (0, 70) -> root (100, 70) -> pixels (540 + 150, 960 + 105).
    ExpectNear(ScreenToLocalOf(*card, {690, 1065}), {10, 0});
    ExpectNear(ScreenToLocalOf(*table, {690, 1065}), {0, 70});
    // The 40x20 card doubles to 80x40, turns to 40x80 and grows by 1.5 to 60x120, around pixel
    // (540 + 150, 960 + 75) = (690, 1035).
    ExpectNear(ScreenRectOf(*card), {660, 975, 60, 120});
    EXPECT_TRUE(ScreenRectOf(*card).Contains({690, 1065}));
    EXPECT_FALSE(ScreenRectOf(*card).Contains({650, 1065}));
    // A flattened card (mid-flip) has no local space; the call must not fail.
    card->localScale = {0, 2, 1};
    Vec2 local;
    // A zero x scale cannot be inverted, so failure is reported through the return value and the
    // output point is not checked.
    EXPECT_FALSE(canvas.ScreenPointToLocal(*card, {690, 1065}, local));
    ScreenToLocalOf(*card, {690, 1065});
    // Without a canvas, root space stands in for the screen.
    Node loose;
    loose.localPosition = {5, 5, 0};
    ExpectNear(ScreenToLocalOf(loose, {6, 7}), {1, 2});
    EXPECT_EQ(CanvasOf(loose), nullptr);
}

}  // namespace
}  // namespace engine
