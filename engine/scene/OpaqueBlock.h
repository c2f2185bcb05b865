// The largest block of fully opaque texels of a picture, found by growing the
// widest opaque run of its middle row up and down: a renderer copies those
// texels without blending, which is many times faster than a blend. Found by
// whoever holds the picture first (a thread painting ahead hands it over with
// the texels), always the same block for the same texels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/Bitmap.h"

namespace engine {

struct PixelBlock {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelBlock&) const = default;
};

// `opaque(x, y)`: that texel is; `rowRangeOpaque(x0, x1, y)`: every texel of
// row y from x0 to x1 is (a row is tested whole, without stopping at its first
// translucent texel, which lets the compiler test several at a step). Empty
// when the block is too small to be worth splitting a draw for.
template <typename Opaque, typename RowRangeOpaque>
PixelBlock OpaqueBlockOf(int width, int height, Opaque&& opaque, RowRangeOpaque&& rowRangeOpaque) {
    if (width < 8 || height < 8) return {};
    const int mid = height / 2;
    int x0 = 0, x1 = 0;
    for (int x = 0; x < width;) {
        if (!opaque(x, mid)) {
            ++x;
            continue;
        }
        int e = x;
        while (e < width && opaque(e, mid)) ++e;
        if (e - x > x1 - x0) x0 = x, x1 = e;
        x = e;
    }
    auto rowOpaque = [&](int y) { return rowRangeOpaque(x0, x1, y); };
    int y0 = mid, y1 = mid + 1;
    while (y0 > 0 && rowOpaque(y0 - 1)) --y0;
    while (y1 < height && rowOpaque(y1)) ++y1;
    const PixelBlock r{x0, y0, x1 - x0, y1 - y0};
    if (r.w < 8 || r.h < 8 || r.w * r.h * 4 < width * height) return {};
    return r;
}

// The same over a bitmap's bytes (the alpha fourth).
inline PixelBlock OpaqueBlockOf(const Bitmap& b) {
    return OpaqueBlockOf(b.width, b.height, [&](int x, int y) { return b.At(x, y)[3] == 255; },
                         [&](int x0, int x1, int y) {
                             const std::uint8_t* r = b.rgba.data() + static_cast<size_t>(y) * b.width * 4;
                             std::uint8_t all = 255;
                             for (int x = x0; x < x1; ++x) all &= r[x * 4 + 3];
                             return all == 255;
                         });
}

}  // namespace engine
