/*
 * Converts between the canvas's centred units and screen pixels through one uniform scale. Both
 * size setters end in Recompute, which keeps that scale current, and the free functions climb from
 * a node to its root to find the canvas.
 */
#include "engine/scene/Canvas.h"

#include <algorithm>

namespace engine {

void Canvas::SetScreenSize(int widthPx, int heightPx) {
    // The floor of 1 keeps the scale above zero, since ScreenToWorld divides by it.
    screenW_ = std::max(1, widthPx);
    screenH_ = std::max(1, heightPx);
    Recompute();
}

void Canvas::SetReferenceResolution(int width, int height) {
    refW_ = std::max(1, width);
    refH_ = std::max(1, height);
    Recompute();
}

void Canvas::Recompute() {
    // The smaller ratio lets the whole reference area fit: 1440x1280 against 720x1280 gives min(2,
    // 1) = 1 and a size of 1440x1280 units.
    scale_ = std::min(static_cast<float>(screenW_) / refW_, static_cast<float>(screenH_) / refH_);
    size = {screenW_ / scale_, screenH_ / scale_};
}

Vec2 Canvas::WorldToScreen(Vec2 world) const {
    return {screenW_ * 0.5f + world.x * scale_, screenH_ * 0.5f + world.y * scale_};
}

Vec2 Canvas::ScreenToWorld(Vec2 screen) const {
    return {(screen.x - screenW_ * 0.5f) / scale_, (screen.y - screenH_ * 0.5f) / scale_};
}

Rect Canvas::ScreenRect(const Node& node) const {
    Rect w = node.WorldRect();
    Vec2 lo = WorldToScreen({w.x, w.y});
    return {lo.x, lo.y, w.width * scale_, w.height * scale_};
}

bool Canvas::ScreenPointToLocal(const Node& node, Vec2 screen, Vec2& local) const {
    Node::Affine m = node.WorldMatrix();
    // Inverse() returns the identity for such a matrix, which would pass for a real answer.
    if (m.a * m.d - m.b * m.c == 0) return false;
    local = m.Inverse().Apply(ScreenToWorld(screen));
    return true;
}

}  // namespace engine

namespace engine {

Canvas* CanvasOf(const Node& node) {
    const Node* n = &node;
    while (n->Parent()) n = n->Parent();
    return dynamic_cast<Canvas*>(const_cast<Node*>(n));
}

Rect ScreenRectOf(const Node& node) {
    if (Canvas* c = CanvasOf(node)) return c->ScreenRect(node);
    return node.WorldRect();
}

Vec2 ScreenToLocalOf(const Node& node, Vec2 screen) {
    Vec2 local;
    if (Canvas* c = CanvasOf(node)) {
        c->ScreenPointToLocal(node, screen, local);
        return local;
    }
    return node.WorldToLocal(screen);
}

}  // namespace engine
