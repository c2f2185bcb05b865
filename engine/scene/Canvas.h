// The canvas that maps reference units to screen pixels, and the lookups
// from any node to the canvas above it.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Root of the drawn tree. Root space has its origin at the screen centre, y up,
// in reference units; one unit is `ScaleFactor()` pixels. Screen points are
// pixels with the origin at the lower-left corner, y up.
class Canvas : public Node {
public:
    Canvas() : Node("Canvas") { Recompute(); }
    void SetScreenSize(int widthPx, int heightPx);
    // The reference resolution for the screen's current shape (width, height as laid out).
    void SetReferenceResolution(int width, int height);
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    int ReferenceWidth() const { return refW_; }
    int ReferenceHeight() const { return refH_; }
    float ScaleFactor() const { return scale_; }

    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Rect ScreenRect(const Node& node) const;
    // A screen point in the local space of `node` (false when the node's transform is degenerate).
    bool ScreenPointToLocal(const Node& node, Vec2 screen, Vec2& local) const;
    const char* KindName() const override { return "Canvas"; }

private:
    void Recompute();
    int screenW_ = 720, screenH_ = 1280;
    int refW_ = 720, refH_ = 1280;
    float scale_ = 1;
};

// The canvas at the root of the node's tree, or none.
Canvas* CanvasOf(const Node& node);
// The node's rectangle in screen pixels (root space when the tree has no canvas).
Rect ScreenRectOf(const Node& node);
Vec2 ScreenToLocalOf(const Node& node, Vec2 screen);
}  // namespace engine
