// Where a backend gets the pixels of a named sprite. Sprites are produced at
// the exact pixel size they are drawn at, so small card signs stay crisp
// instead of being shrunk from a large picture.
#pragma once

#include <string>

#include "engine/scene/Bitmap.h"

namespace engine {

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
};

}  // namespace engine
