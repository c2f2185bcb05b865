// One entry of the flattened canvas: an image or a text, placed in screen
// pixels with the origin at the top-left corner, y down.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Text.h"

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

}  // namespace engine
