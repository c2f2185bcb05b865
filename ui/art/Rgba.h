/*
 * Builds and blends premultiplied colours: Hex and Gray multiply by alpha once, so Mix and Scale
 * can treat all four components alike.
 */
#pragma once

#include <cstdint>

namespace art {

// Premultiplied colour with components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
inline Rgba Hex(std::uint32_t rgb, float alpha = 1) {
    return {((rgb >> 16) & 255) / 255.f * alpha, ((rgb >> 8) & 255) / 255.f * alpha, (rgb & 255) / 255.f * alpha, alpha};
}
inline Rgba Gray(float v, float alpha = 1) { return {v * alpha, v * alpha, v * alpha, alpha}; }
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Half coverage of opaque white gives 0.5 in every component, alpha included.
inline Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace art
