/*
 * Flattens the node tree into draw items and digests them. Walk goes down depth first, multiplying
 * matrices on the way so that no node has to climb back to the root, and adds a visible leaf
 * before its children. The items keep raw pointers to their nodes, so a list is valid only while
 * those nodes live. The digests chain bytes through Mix, so order counts as well as content.
 */
#include "engine/scene/DrawList.h"

#include <cmath>
#include <cstring>

#include "engine/scene/Image.h"
#include "engine/scene/Text.h"

namespace engine {
namespace {

struct Group {
    const Node* node = nullptr;
    Vec2 origin;  // screen pixels
};

// `motion` and `group` are passed by value: what a node sets reaches its own subtree and not its
// siblings.
void Walk(const Node& node, const Node::Affine& parentWorld, Vec2 motion, Group group, const Canvas& canvas,
          std::vector<DrawItem>& out) {
    if (!node.ActiveSelf()) return;
    Node::Affine world = parentWorld * node.LocalMatrix();
    // Nested animated scales multiply, 0.5 under 0.5 giving 0.25; fabs keeps a mirroring scale
    // from turning the factor negative.
    if (node.scaleIsAnimated) motion = {motion.x * std::fabs(node.localScale.x), motion.y * std::fabs(node.localScale.y)};
    // A group already set wins, so a nested node that moves as one stays in the outer group.
    if (node.movesAsOne && !group.node) {
        const Vec2 o = world.Apply({0, 0});
        const float k = canvas.ScaleFactor();
        group = {&node, {canvas.ScreenWidth() * 0.5f + o.x * k, canvas.ScreenHeight() * 0.5f - o.y * k}};
    }
    const auto* image = dynamic_cast<const Image*>(&node);
    const auto* text = image ? nullptr : dynamic_cast<const Text*>(&node);
    if ((image && image->color.a > 0) || (text && text->color.a > 0 && !text->text.empty())) {
        const float k = canvas.ScaleFactor();
        const float sw = static_cast<float>(canvas.ScreenWidth()), sh = static_cast<float>(canvas.ScreenHeight());
        Vec2 c = world.Apply({0, 0});
        // Axis vectors in screen pixels, y turned downwards.
        Vec2 ax{world.a * k, -world.b * k}, ay{world.c * k, -world.d * k};
        DrawItem it;
        it.node = &node;
        it.motionX = motion.x;
        it.motionY = motion.y;
        it.group = group.node;
        it.groupX = group.origin.x;
        it.groupY = group.origin.y;
        it.cx = sw * 0.5f + c.x * k;
        it.cy = sh * 0.5f - c.y * k;
        // Pixels per local unit along each axis, with the scales of the nodes above and of the
        // canvas included.
        float lx = std::sqrt(ax.x * ax.x + ax.y * ax.y), ly = std::sqrt(ay.x * ay.x + ay.y * ay.y);
        it.w = node.size.x * lx;
        it.h = node.size.y * ly;
        it.angle = lx > 0 ? std::atan2(ax.y, ax.x) * 180.f / 3.14159265f : 0;
        // y up in the scene: an unmirrored node has its y axis pointing up the screen.
        float cross = ax.x * ay.y - ax.y * ay.x;
        // A mirror in x is told as a turn plus a flip: a localScale.x of -1 on an unrotated node
        // gives an angle of 180 and flipY.
        it.flipY = cross > 0;
        if (image) {
            it.kind = DrawItem::Kind::Image;
            const std::string& s = image->sprite;
            // "sheet/name" draws the sprite "name"; a picture file ("file:PATH") keeps its whole path.
            size_t slash = s.rfind('/');
            it.sprite = slash == std::string::npos || s.rfind("file:", 0) == 0 ? s : s.substr(slash + 1);
            it.color = image->color;
        } else {
            it.kind = DrawItem::Kind::Text;
            it.text = text;
            it.color = text->color;
            it.fontPx = text->fontSize * ly;
        }
        out.push_back(std::move(it));
    }
    for (const auto& child : node.Children()) Walk(*child, world, motion, group, canvas, out);
}

std::uint64_t Mix(std::uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

void BuildDrawList(const Canvas& canvas, std::vector<DrawItem>& out) {
    out.clear();
    // The canvas's own transform is the identity in practice, but honour it.
    Walk(canvas, Node::Affine{}, Vec2{1, 1}, Group{}, canvas, out);
}

std::uint64_t DigestDrawItem(const DrawItem& it) {
    std::uint64_t h = 1469598103934665603ull;
    // The raw bytes of the floats are digested. `node` and the group fields stay out, so items
    // that differ only there digest alike.
    float f[12] = {it.cx, it.cy, it.w, it.h, it.angle, it.color.r, it.color.g, it.color.b, it.color.a, it.fontPx, it.motionX, it.motionY};
    h = Mix(h, f, sizeof f);
    unsigned char flags = static_cast<unsigned char>((it.flipX ? 1 : 0) | (it.flipY ? 2 : 0) | (it.kind == DrawItem::Kind::Text ? 4 : 0));
    h = Mix(h, &flags, 1);
    h = Mix(h, it.sprite.data(), it.sprite.size());
    // The text is read from the live node, not from the item, so the node must still exist here.
    if (it.text) {
        h = Mix(h, it.text->text.data(), it.text->text.size());
        unsigned char t[2] = {static_cast<unsigned char>(it.text->align), static_cast<unsigned char>(it.text->bold)};
        h = Mix(h, t, 2);
    }
    return h;
}

std::uint64_t DigestDrawList(const std::vector<DrawItem>& items) {
    std::uint64_t h = 1469598103934665603ull;
    for (const DrawItem& it : items) {
        std::uint64_t d = DigestDrawItem(it);
        h = Mix(h, &d, sizeof d);
    }
    return h;
}

}  // namespace engine
