// The canvas flattened into what a backend draws, in draw order: parents
// before children, children in sibling order, inactive subtrees left out.
// Positions are screen pixels with the origin at the top-left corner, y down,
// as image files and most backends count them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "engine/scene/Canvas.h"

namespace engine {

struct DrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const Node* node = nullptr;
    std::string sprite;  // without its sheet ("Texture/Card/card_front" -> "card_front")
    float cx = 0, cy = 0;  // centre
    float w = 0, h = 0;    // extent along the node's own axes
    float angle = 0;       // degrees, clockwise on screen
    bool flipX = false, flipY = false;
    Color color;
    // The part of the scale that an animation gives for a moment (from the
    // nodes whose scale is animated): w, h and fontPx include it.
    float motionX = 1, motionY = 1;
    // The outermost node above (or this one) whose subtree moves as one, and
    // its origin on screen; the items of one such subtree follow each other.
    const Node* group = nullptr;
    float groupX = 0, groupY = 0;
    // Texts
    const Text* text = nullptr;
    float fontPx = 0;
};

// Colours stay per leaf, as the game sets them (they are not inherited); a
// leaf with zero alpha is left out.
void BuildDrawList(const Canvas& canvas, std::vector<DrawItem>& out);

// A digest of everything that affects the picture; equal digests draw equal frames.
std::uint64_t DigestDrawList(const std::vector<DrawItem>& items);
// The same for one item: a backend compares frames item by item to repaint
// only where they differ.
std::uint64_t DigestDrawItem(const DrawItem& item);

}  // namespace engine
