/*
 * Runs a button that carries one campaign's picture at a time. AddTo builds it hidden, and
 * ShowAdIcon asks AdSdk for a campaign, keeps it in currentCampaign and reveals the button. A tap
 * opens that kept campaign, then either hides the button or fetches again, as oneTime says.
 */
#include "ui/views/UIGiftIcon.h"

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "services/AdSdk.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/selfad/SelfAd.h"
#include "ui/views/ViewKit.h"

namespace ui {

UIGiftIcon* UIGiftIcon::AddTo(engine::Node* parent, engine::Vec3 pos, float side) {
    using namespace kit;
    auto* icon = parent->CreateChild<UIGiftIcon>();
    icon->localPosition = pos;
    icon->size = {side, side};
    engine::Button* button = AddButton(icon, "uiGiftBtn", "ui_button_round", {side, side}, {0, 0, 0}, Rgba(0xfff3e0));
    // Showing and hiding toggle this button, not the icon node around it.
    icon->uiGiftGo = button;
    icon->uiGiftBtn = button;
    icon->uiGift = AddImage(button, "uiGift", "", {side * 0.72f, side * 0.72f}, {0, 0, 0});
    engine::Node* badge = AddImage(button, "Badge", "ui_button_round", {side * 0.46f, side * 0.46f},
                                   {side * 0.36f, side * 0.36f, 0}, Rgba(0xe53935));
    AddImage(badge, "Gift", "icon_gift", {side * 0.32f, side * 0.32f}, {0, 0, 0});
    button->AddListener([icon] { icon->OnAdIconClick(); });
    icon->HideIcon();
    return icon;
}

void UIGiftIcon::HideIcon() {
    if (uiGiftGo) uiGiftGo->SetActive(false);
}

void UIGiftIcon::ShowAdIcon() {
    // Hiding first means that both early returns below leave no button on screen.
    HideIcon();
    const bool allowed = AdSdk::IsShowSelfAd();
    if (!allowed) {
        engine::Log::Debug("[Kiv] AdSdk.Instance.IsShowSelfAd() : False");
        return;
    }
    currentCampaign = AdSdk::GetRecommendCampaign();
    if (!currentCampaign) return;
    const std::string icon = currentCampaign->GetIconUnit();
    // An empty path clears the sprite, so the previous campaign's picture does not linger.
    if (uiGift) uiGift->sprite = icon.empty() ? "" : "file:" + icon;
    if (uiGiftGo) uiGiftGo->SetActive(true);
}

void UIGiftIcon::OnAdIconClick() {
    engine::Log::Debug("[Kiv] OnAdIconClick", currentCampaign ? "False" : "True");
    if (!currentCampaign) return;
    AdSdk::ShowCampaignInterstitial(currentCampaign, "IconInterstitial");
    // The id is read here because ShowAdIcon below may replace currentCampaign.
    AnalyticsManager::Instance().OnAdRecommendEvent(CLICK_EVENT, currentCampaign->id);
    if (oneTime) HideIcon();
    else ShowAdIcon();
}

}  // namespace ui
