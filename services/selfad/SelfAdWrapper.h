// The self-promotion adapter (network "own"): it takes part in the
// facade's interstitial choice with the studio's own campaigns, shown in the
// view "KivAdsWindow". It has no banner and no other format.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/ads/AdBase.h"

class SelfAd;

// What a self-promotion view is opened with.
struct SelfAdViewData {
    std::shared_ptr<SelfAdCampaign> campaign;
    std::string tracking;  // kept with the campaign for the click's report
    bool isPortrait = true;
    // The view tells when it has closed, by any of its buttons or the back key.
    std::function<void()> onClosed;
};

class SelfAdWrapper : public AdSelfBase {
public:
    static constexpr int BANNER_HEIGHT = 100;
    static constexpr const char* VIEW = "KivAdsWindow";

    std::string ToString() const override { return "own"; }
    void OnInit() override;
    void ShowBanner() override { DebugLog("SelfAdWrapper ShowBanner"); }
    void HideBanner() override {}
    bool IsBannerLoaded() override { return false; }
    void ShowInterstitial() override;
    void ShowInterstitial(std::shared_ptr<SelfAdCampaign> campaign, const std::string& tracking) override;
    bool IsInterstitalLoaded() override;
    bool CloseShowing() override;
    bool IsShowing() const override;

    // A click on a campaign: reported, then its link opened.
    static void OnAdClick(const std::string& event, const SelfAdCampaign* campaign);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool showing_ = false;
};
