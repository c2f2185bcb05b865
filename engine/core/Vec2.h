// A point or offset in the plane.
#pragma once

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    // Changes this vector in place and returns it, so additions can be chained.
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    // Exact float comparison: there is no tolerance for rounding.
    constexpr bool operator==(const Vec2&) const = default;
};

}  // namespace engine
