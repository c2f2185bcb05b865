// A point (or offset) in pixels, y down.
#pragma once

#include <cmath>

namespace art {

struct P {
    float x = 0, y = 0;
    P operator+(P o) const { return {x + o.x, y + o.y}; }
    P operator-(P o) const { return {x - o.x, y - o.y}; }
    P operator*(float k) const { return {x * k, y * k}; }
};
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float Len(P a) { return std::sqrt(Dot(a, a)); }

}  // namespace art
