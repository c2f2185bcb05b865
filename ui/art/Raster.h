// A small antialiased rasteriser over signed distance functions. Every shape
// is a function giving the distance in pixels to its outline (negative
// inside); coverage comes from that distance, so edges are smooth at any
// size and the output depends only on the inputs (no clocks, no threads).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/scene/SpriteSource.h"
#include "ui/art/P.h"
#include "ui/art/Rgba.h"

namespace art {

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// --- distance functions (pixels) ---
inline float SdCircle(P p, P c, float r) { return Len(p - c) - r; }
// Rounded box centred at c with half extents h and corner radius r.
inline float SdRoundBox(P p, P c, P h, float r) {
    float qx = std::fabs(p.x - c.x) - h.x + r, qy = std::fabs(p.y - c.y) - h.y + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
inline float SdSegment(P p, P a, P b) {
    P pa = p - a, ba = b - a;
    float d = Dot(ba, ba);
    float t = d > 0 ? Clamp01(Dot(pa, ba) / d) : 0;
    return Len(pa - ba * t);
}
float SdPolygon(P p, const std::vector<P>& v);
// Distance to a polyline (open), minus nothing: callers subtract the half width.
float SdPolyline(P p, const std::vector<P>& v);

// Points on an ellipse arc; angles in degrees, y down (90 is the bottom).
void Arc(std::vector<P>& out, P c, float rx, float ry, float a0, float a1, int steps = 24);

// Deterministic noise in [0, 1) from integer coordinates.
inline float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.f;
}
// Smooth value noise with a cell size in pixels.
float ValueNoise(float x, float y, float cell, int seed);

class Raster {
public:
    Raster(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int W() const { return w_; }
    int H() const { return h_; }

    // Paints `paint(p)` where `sd(p)` < 0, antialiased over about one pixel.
    // Only pixels inside [x0, x1) x [y0, y1) are visited.
    template <typename Sd, typename Paint>
    void Fill(Sd&& sd, Paint&& paint, float x0, float y0, float x1, float y1) {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(w_, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                P p{x + 0.5f, y + 0.5f};
                float cov = Clamp01(0.5f - sd(p));
                if (cov <= 0) continue;
                Over(x, y, Scale(paint(p), cov));
            }
    }
    template <typename Sd, typename Paint>
    void Fill(Sd&& sd, Paint&& paint) {
        Fill(sd, paint, 0, 0, static_cast<float>(w_), static_cast<float>(h_));
    }
    template <typename Sd>
    void FillSolid(Sd&& sd, Rgba c) {
        Fill(sd, [c](P) { return c; });
    }
    // Paints alpha given directly per pixel (glows, shadows, patterns).
    template <typename F>
    void Shade(F&& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Rgba c = f(P{x + 0.5f, y + 0.5f});
                if (c.a > 0) Over(x, y, c);
            }
    }
    void Over(int x, int y, Rgba c) {
        Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
        float k = 1 - c.a;
        d = {c.r + d.r * k, c.g + d.g * k, c.b + d.b * k, c.a + d.a * k};
    }
    Rgba& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    void ToBitmap(engine::Bitmap& out) const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

}  // namespace art
