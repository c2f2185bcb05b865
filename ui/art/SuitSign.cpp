/*
 * Describes each suit as a signed distance in a unit square, joining circles and polygons by
 * taking the smallest distance. DrawSuit maps pixels into that square and paints the result with a
 * vertical gradient.
 */
#include "ui/art/SuitSign.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

float SdSuit(int color, P u) {
    // Shared by club and spade; the points are built once and kept, while u comes from the current
    // call.
    auto stem = [&] {
        static const std::vector<P> s = {{0.5f, 0.55f}, {0.64f, 0.97f}, {0.36f, 0.97f}};
        return SdPolygon(u, s);
    };
    switch (color) {
        case 2: {  // heart
            static const std::vector<P> body = {{0.06f, 0.42f}, {0.5f, 0.30f}, {0.94f, 0.42f}, {0.5f, 0.93f}};
            float d = std::min(SdCircle(u, {0.285f, 0.33f}, 0.235f), SdCircle(u, {0.715f, 0.33f}, 0.235f));
            return std::min(d, SdPolygon(u, body));
        }
        case 4: {  // diamond, sides bowed slightly inwards
            float d = 1e9f;
            std::vector<P> v;
            for (int i = 0; i < 4; ++i) {
                P a[4] = {{0.5f, 0.02f}, {0.88f, 0.5f}, {0.5f, 0.98f}, {0.12f, 0.5f}};
                P s = a[i], e = a[(i + 1) % 4];
                // Stops before t = 1, since that corner is the first point of the next side: 4
                // sides of 8 give 32 points.
                for (int k = 0; k < 8; ++k) {
                    float t = k / 8.f;
                    P m = s + (e - s) * t;
                    P toC = P{0.5f, 0.5f} - m;
                    float bow = 0.06f * std::sin(t * 3.14159265f);
                    v.push_back(m + toC * bow);
                }
            }
            d = SdPolygon(u, v);
            return d;
        }
        case 3: {  // club
            // The small fourth circle closes the gap between the three lobes.
            float d = std::min({SdCircle(u, {0.5f, 0.27f}, 0.205f), SdCircle(u, {0.265f, 0.58f}, 0.205f),
                                SdCircle(u, {0.735f, 0.58f}, 0.205f), SdCircle(u, {0.5f, 0.52f}, 0.13f)});
            return std::min(d, stem());
        }
        default: {  // spade
            static const std::vector<P> body = {{0.06f, 0.55f}, {0.5f, 0.03f}, {0.94f, 0.55f}, {0.5f, 0.66f}};
            float d = std::min(SdCircle(u, {0.285f, 0.60f}, 0.225f), SdCircle(u, {0.715f, 0.60f}, 0.225f));
            return std::min({d, SdPolygon(u, body), stem()});
        }
    }
}

void DrawSuit(Raster& r, int color, float x, float y, float side, Rgba top, Rgba bottom) {
    // Multiplying by side turns the distance back into pixels, which Fill's one-pixel edge relies
    // on: -0.01 in a square of 50 is -0.5, full coverage.
    r.Fill([&](P p) { return SdSuit(color, {(p.x - x) / side, (p.y - y) / side}) * side; },
           [&](P p) { return Mix(top, bottom, Clamp01((p.y - y) / side)); }, x - 1, y - 1, x + side + 1, y + side + 1);
}

}  // namespace art
