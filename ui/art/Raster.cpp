/*
 * Measures distances to polygons and polylines, samples arcs into points, makes value noise and
 * turns a finished Raster into bitmap bytes.
 */
#include "ui/art/Raster.h"

namespace art {

// Needs at least one point, as v[0] is read first.
float SdPolygon(P p, const std::vector<P>& v) {
    // Exact distance with an even-odd sign, after Inigo Quilez's formulation.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        float ee = Dot(e, e);
        P b = w - e * (ee > 0 ? Clamp01(Dot(w, e) / ee) : 0);
        d = std::min(d, Dot(b, b));
        // Counts edge crossings: each one flips the sign, so an odd number leaves it negative,
        // meaning inside. With >= on one end and < on the other, a vertex level with p is not
        // counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float SdPolyline(P p, const std::vector<P>& v) {
    if (v.size() == 1) return Len(p - v[0]);
    float d = 1e9f;
    for (size_t i = 0; i + 1 < v.size(); ++i) d = std::min(d, SdSegment(p, v[i], v[i + 1]));
    return d;
}

// Appends steps + 1 points, both ends included; steps must be above 0.
void Arc(std::vector<P>& out, P c, float rx, float ry, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = (a0 + (a1 - a0) * i / steps) * 3.14159265f / 180.f;
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
}

float ValueNoise(float x, float y, float cell, int seed) {
    const NoiseAxis sx = NoiseStep(x, cell), sy = NoiseStep(y, cell);
    const int ix = sx.cell, iy = sy.cell;
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return NoiseMix(a, b, c, d, sx.weight, sy.weight);
}

void Raster::ToBitmap(engine::Bitmap& out) const {
    out.Resize(w_, h_);
    std::uint8_t* o = out.rgba.data();
    for (const Rgba& c : px_) {
        float a = Clamp01(c.a);
        auto chan = [a](float v) {
            // The bytes are not premultiplied, so alpha is divided out: red 0.25 at alpha 0.5 is
            // stored as 128. Zero alpha gives 0 instead of a division by zero.
            float s = a > 0 ? v / a : 0;
            return static_cast<std::uint8_t>(std::lround(Clamp01(s) * 255));
        };
        o[0] = chan(c.r);
        o[1] = chan(c.g);
        o[2] = chan(c.b);
        o[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        o += 4;
    }
}

}  // namespace art
