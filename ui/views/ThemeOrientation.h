// Theme backgrounds in both layouts: the background's two bodies, and the
// cover scaling that lets a picture fill any screen shape.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace ui {

// On a background picture: grows along the axis in which the screen is
// longer than the design ratio, never shrinks below its designed scale.
class FullScreenSprite {
public:
    FullScreenSprite(engine::Node* target, bool landscapePicture);
    engine::Node* target;
    bool isLandscape;
    float originalScaleX, originalScaleY;
    // `landscapeLayout`: the game is laid out in landscape (phones turn the screen).
    void UpdateScreenArea(bool landscapeLayout, bool mobile = false);
    // The scale for a screen of portrait width w and height h.
    static engine::Vec2 CoverScale(float originalX, float originalY, bool landscapePicture, float w, float h);
};

// On a tiled picture with a drawn size: fits the tiles to the screen's shape.
class FullScreenTextureTile {
public:
    bool matchHeight = true;
    bool matchSafeArea = true;
    // Applies the fit to `size` for a screen and its safe area's lower and upper edges (fractions).
    void Apply(engine::Vec2& size, float screenW, float screenH, float safeLow = 0, float safeHigh = 1) const;
};

class ThemeOrientation : public engine::Node {
public:
    explicit ThemeOrientation(std::string name) : engine::Node(std::move(name)) {}
    engine::Node* portraitGo = nullptr;
    engine::Node* landscapeGo = nullptr;
    bool isLandscape = false;
    std::vector<FullScreenSprite> sprites;

    void SetScreenOrientation(bool landscape);
};

}  // namespace ui
