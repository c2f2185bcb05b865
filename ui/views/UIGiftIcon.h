// The gift icon of self-promotion: a small button carrying the icon of one
// of the studio's campaigns (those the configuration names in
// "recommend_ads"), with a gift badge. A tap shows that campaign's
// interstitial and reports it; the next showing moves on to the next
// campaign. Hidden while self-promotion is off or no campaign is ready.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

struct SelfAdCampaign;

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace ui {

class UIGiftIcon : public engine::Node {
public:
    static constexpr const char* CLICK_EVENT = "AD_RECOMMEND_ICON";

    UIGiftIcon() : engine::Node("UIGiftIcon") {}

    engine::Node* uiGiftGo = nullptr;
    engine::Image* uiGift = nullptr;
    engine::Button* uiGiftBtn = nullptr;
    bool oneTime = false;
    std::shared_ptr<SelfAdCampaign> currentCampaign;

    void ShowAdIcon();
    void HideIcon();
    void OnAdIconClick();

    // Builds one under `parent` at `pos` (hidden), wired and ready.
    static UIGiftIcon* AddTo(engine::Node* parent, engine::Vec3 pos, float side = 96);
};

}  // namespace ui
