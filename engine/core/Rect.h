// A rectangle in the plane.
#pragma once

#include <string>

#include "engine/core/Vec2.h"

namespace engine {

// Axis-aligned rectangle; (x, y) is the lower-left corner (y grows upwards).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    std::string ToString() const;
};

}  // namespace engine
