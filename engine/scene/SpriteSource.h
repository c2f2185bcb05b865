// Where a backend gets the pixels of a named sprite. Sprites are produced at
// the exact pixel size they are drawn at, so small card signs stay crisp
// instead of being shrunk from a large picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/Bitmap.h"
#include "engine/scene/OpaqueBlock.h"

namespace engine {

// Texels as a backend keeps them: 32 bits each, the alpha in the top byte,
// then red, green, blue (red and blue change places from the bitmap's bytes).
inline void ToArgb(const Bitmap& b, std::vector<std::uint32_t>& out) {
    out.resize(static_cast<size_t>(b.width) * b.height);
    const std::uint8_t* from = b.rgba.data();
    for (size_t k = 0, n = out.size(); k < n; ++k) {
        std::uint32_t v;
        std::memcpy(&v, from + k * 4, 4);
        out[k] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    }
}
inline void FromArgb(const std::vector<std::uint32_t>& texels, int width, int height, Bitmap& out) {
    out.Resize(width, height);
    std::uint8_t* to = out.rgba.data();
    for (size_t k = 0, n = std::min(texels.size(), out.rgba.size() / 4); k < n; ++k) {
        const std::uint32_t v = texels[k];
        const std::uint32_t s = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
        std::memcpy(to + k * 4, &s, 4);
    }
}

enum class SpriteFit {
    Stretch,     // drawn over the node's rectangle
    FillScreen,  // covers the whole screen whatever the node's rectangle (table backgrounds)
};

class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    virtual bool Has(const std::string& name) const = 0;
    virtual SpriteFit Fit(const std::string& name) const = 0;
    // Covers its whole rectangle (apart from antialiased rounded corners), so
    // whatever lies fully beneath it need not be drawn.
    virtual bool IsOpaque(const std::string& name) const = 0;
    // The sprite painted at exactly width x height pixels; false for an unknown name.
    virtual bool Render(const std::string& name, int width, int height, Bitmap& out) const = 0;
    // The designed shape of a sprite that is drawn in that shape except while
    // an animation squeezes it (a card turning over): a backend may paint it
    // once in its own shape and squeeze the picture, instead of painting it
    // anew at every width the animation passes through. False for the others.
    virtual bool SqueezedOnlyInMotion(const std::string& /*name*/, int& /*width*/, int& /*height*/) const { return false; }
    // The sprite's texels (see ToArgb) at exactly width x height, where the
    // source has them ready (painted ahead of need), handed over; false when
    // it has none, and Render paints it. `opaque`: its block of opaque
    // texels (see OpaqueBlockOf), found where it was painted. `out` may have
    // a larger capacity, its pages mapped: the taker gives back those past
    // the texels when it has a moment.
    virtual bool TakeTexels(const std::string& /*name*/, int /*width*/, int /*height*/, std::vector<std::uint32_t>& /*out*/,
                            PixelBlock& /*opaque*/) const {
        return false;
    }
    // The texels of a picture the source painted ahead (as TakeTexels gives
    // them) with a colour multiplied in as a renderer tints a sprite: each
    // channel v of a texel becomes v * mod / 255 (`mod`: red, green, blue,
    // alpha). The source keeps its picture for other colours. `opaque` is the
    // block of the tinted texels. False when it has none ready.
    virtual bool TintedTexels(const std::string& /*name*/, int /*width*/, int /*height*/, const std::uint8_t /*mod*/[4],
                              std::vector<std::uint32_t>& /*out*/, PixelBlock& /*opaque*/) const {
        return false;
    }
    // Storage for at least `texels` texels that the source made and touched
    // ahead of need, off the frame thread (a large picture's pixels land
    // there without the cost of freshly mapped memory), handed over with its
    // contents unspecified; false when it has none for that size.
    virtual bool TakeStorage(size_t /*texels*/, std::vector<std::uint32_t>& /*out*/) const { return false; }
};

}  // namespace engine
