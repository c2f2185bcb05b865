// A drawable leaf: a named sprite tinted by a colour.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Image : public Node {
public:
    explicit Image(std::string name = {}, std::string spriteName = {}) : Node(std::move(name)), sprite(std::move(spriteName)) {}
    std::string sprite;  // "sheet/name" or a plain resource name; empty draws a flat rectangle
    Color color = Color::White();
    bool raycastTarget = true;
    const char* KindName() const override { return "Image"; }
};

}  // namespace engine
