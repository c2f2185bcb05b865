/*
 * Connects the campaign registry to the facade's interstitial calls and reports the outcome as ad
 * events. The plain ShowInterstitial takes the next campaign from SelfAd and passes it to the
 * overload that opens the view. From there showing_ marks an open interstitial until the view's
 * onClosed or CloseShowing clears it, and whichever comes first reports the closing.
 */
#include "services/selfad/SelfAdWrapper.h"

#include "engine/core/Log.h"
#include "present/core/UIManager.h"
#include "services/AdConfig.h"
#include "services/AdSdk.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/selfad/SelfAd.h"

// Options that are not set arrive as empty strings, which SelfAd::Init replaces with its built-in
// endpoints.
void SelfAdWrapper::OnInit() {
    auto opts = AdConfig::Instance().GetOpts("own_opts");
    const std::string conf = AdConfig::GetOptAsString(opts, "conf", "");
    const std::string icon = AdConfig::GetOptAsString(opts, "icon_url", "");
    const std::string pic = AdConfig::GetOptAsString(opts, "pic_url", "");
    DebugLog("AdSdk selfad wrapper Init confUrl: " + conf);
    DebugLog("AdSdk selfad wrapper Init iconUrl: " + icon);
    DebugLog("AdSdk selfad wrapper Init picUrl: " + pic);
    SelfAd::Instance().Init(conf, icon, pic);
}

bool SelfAdWrapper::IsInterstitalLoaded() { return SelfAd::Instance().InterstitialReady(true); }

void SelfAdWrapper::ShowInterstitial() {
    DebugLog("SelfAdWrapper ShowInterstitial");
    const bool allowed = AdSdk::IsShowSelfAd();
    std::shared_ptr<SelfAdCampaign> campaign = allowed ? SelfAd::Instance().GetInterstitial(!AdSdk::IsLandscape()) : nullptr;
    if (!allowed) DebugLog(std::string("AdSdk.Instance.IsShowSelfAd() : ") + (allowed ? "True" : "False"));
    if (campaign) return ShowInterstitial(campaign, "Interstitial");
    // Picked but nothing to show: the facade hears it failed, so its caller goes on.
    Report(AdEvent::interstitial_show_failed);
}

void SelfAdWrapper::ShowInterstitial(std::shared_ptr<SelfAdCampaign> campaign, const std::string& tracking) {
    if (!AdSdk::IsShowSelfAd()) {
        DebugLog("AdSdk.Instance.IsShowSelfAd() : False");
        return;
    }
    if (!campaign) {
        DebugLog("adUnit == null!!!!");
        return;
    }
    SelfAdViewData data;
    data.campaign = std::move(campaign);
    data.tracking = tracking;
    data.isPortrait = !AdSdk::IsLandscape();
    std::shared_ptr<bool> alive = alive_;
    data.onClosed = [this, alive] {
        // A second call finds showing_ already false, so one showing reports one closing.
        if (!*alive || !showing_) return;
        showing_ = false;
        Report(AdEvent::interstitial_closed);
    };
    // Set before the view opens, because onClosed ignores calls made while it is false.
    showing_ = true;
    UIManager::Instance().Show(VIEW, data);
    Report(AdEvent::interstitial_opened);
}

bool SelfAdWrapper::IsShowing() const { return showing_ && UIManager::Instance().IsShown(VIEW); }

// False means there was nothing to close. showing_ is tested again after CloseView because the
// view may have run onClosed during that call, and the event must not be sent twice.
bool SelfAdWrapper::CloseShowing() {
    if (!showing_) return false;
    UIManager::Instance().CloseView(VIEW);
    // A view that did not tell (none on screen, headless) is closed here.
    if (showing_) {
        showing_ = false;
        Report(AdEvent::interstitial_closed);
    }
    return true;
}

// The click is recorded before the link is opened, so it counts even when OpenAd refuses the
// address.
void SelfAdWrapper::OnAdClick(const std::string& event, const SelfAdCampaign* campaign) {
    if (!campaign) return;
    AnalyticsManager::Instance().OnAdRecommendEvent(event, campaign->id);
    engine::Log::Debug("[Kiv] OnAdClick : ", campaign->id);
    KivSelfAdUtils::OpenAd(campaign);
}
