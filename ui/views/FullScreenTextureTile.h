// A tiled background picture fitted to the screen's shape.
#pragma once

#include "engine/core/Vec2.h"

namespace ui {

// On a tiled picture with a drawn size: fits the tiles to the screen's shape.
class FullScreenTextureTile {
public:
    bool matchHeight = true;
    bool matchSafeArea = true;
    // Applies the fit to `size` for a screen and its safe area's lower and upper edges (fractions).
    void Apply(engine::Vec2& size, float screenW, float screenH, float safeLow = 0, float safeHigh = 1) const;
};

}  // namespace ui
