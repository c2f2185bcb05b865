/*
 * Switches a theme background between its portrait and landscape bodies and stretches pictures to
 * cover the screen. The bodies are switched first, because only sprites active in the hierarchy
 * are rescaled afterwards. A sprite's new scale is worked out from the scale it had at
 * construction, so turning the screen back and forth does not add up.
 */
#include "ui/views/ThemeOrientation.h"
#include "ui/views/FullScreenSprite.h"
#include "ui/views/FullScreenTextureTile.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "rules/ShareData.h"

namespace ui {

FullScreenSprite::FullScreenSprite(engine::Node* node, bool landscapePicture)
    : target(node), isLandscape(landscapePicture), originalScaleX(node->localScale.x), originalScaleY(node->localScale.y) {
    engine::Log::Debug("originalScaleY : ", originalScaleY, " - originalScaleX : ", originalScaleX);
}

// At most one axis grows, for positive scales. A portrait picture on a 1000 x 2000 screen has r =
// 2 and r / c = 1.125: y is multiplied by 1.125 while x keeps its original value. On a screen
// squatter than the picture x grows instead.
engine::Vec2 FullScreenSprite::CoverScale(float originalX, float originalY, bool landscapePicture, float w, float h) {
    const float c = landscapePicture ? 0.5625f : 1.7777778f;
    const float r = h / w;
    return {std::max(originalX, originalX / (r / c)), std::max(originalY, originalY * r / c)};
}

void FullScreenSprite::UpdateScreenArea(bool landscapeLayout, bool mobile) {
    float w = static_cast<float>(ShareData::ScreenWidth()), h = static_cast<float>(ShareData::ScreenHeight());
    if (mobile && landscapeLayout) std::swap(w, h);
    engine::Log::Debug("isLandscape : ", isLandscape);
    engine::Log::Debug("width : ", w, " - height : ", h);
    engine::Vec2 s = CoverScale(originalScaleX, originalScaleY, isLandscape, w, h);
    engine::Log::Debug("transform.localScale.y : ", target->localScale.y, " - transform.localScale.x : ", target->localScale.x);
    engine::Log::Debug("----------scaleY : ", s.y, " - scaleX : ", s.x);
    target->localScale = {s.x, s.y, 1};
}

// Scales `size` in place, so the caller must pass the unscaled size each time. At 1000 x 2000 the
// height is multiplied by 2 / 1.7777778 = 1.125, at 1000 x 1000 the width by about 1.78.
void FullScreenTextureTile::Apply(engine::Vec2& size, float screenW, float screenH, float safeLow, float safeHigh) const {
    const float y0 = matchSafeArea ? safeLow : 0, y1 = matchSafeArea ? safeHigh : 1;
    const float a = screenW / screenH;
    if (a < 0.5625f) {
        if (matchHeight) size.y = (y1 - y0) * (size.y * screenH / screenW / 1.7777778f);
    } else {
        size.x = size.x / ((screenH / screenW) / 1.7777778f);
    }
}

void ThemeOrientation::SetScreenOrientation(bool landscape) {
    isLandscape = landscape;
    if (portraitGo) portraitGo->SetActive(!landscape);
    if (landscapeGo) landscapeGo->SetActive(landscape);
    std::vector<FullScreenSprite*> active;
    for (FullScreenSprite& s : sprites)
        if (s.target && s.target->ActiveInHierarchy()) active.push_back(&s);
    engine::Log::Debug("FindAllFullScreenSprite list: ", active.size());
    for (FullScreenSprite* s : active) {
        s->UpdateScreenArea(landscape);
        engine::Log::Debug("UpdateScreenArea!!!");
    }
}

}  // namespace ui
