// Cover scaling that lets a background picture fill any screen shape.
#pragma once

#include "engine/core/Vec2.h"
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

}  // namespace ui
