/*
 * Holds what the advertisement adapters share. Init fills in ids, priorities and retry settings
 * from the configuration, using the adapter's own name as key prefix, and then hands over to
 * OnInit. Each request checks its format's switch, reports the request event and only then passes
 * the work to the matching OnRequest method.
 */
#include "services/ads/AdBase.h"

#include "engine/core/Log.h"
#include "services/AdConfig.h"

namespace {
// Indexed by the numeric value of AdEvent, so the order must follow the enum. A value inserted
// there without a name here would shift every later name.
const char* const kNames[] = {
    "banner_request", "banner_loaded", "banner_failed", "banner_click", "banner_show",
    "interstitial_request", "interstitial_loaded", "interstitial_failed", "interstitial_opened", "interstitial_click",
    "interstitial_closed", "interstitial_show_success", "interstitial_show_failed",
    "rewardvideo_request", "rewardvideo_loaded", "rewardvideo_failed", "rewardvideo_click", "rewardvideo_opened",
    "rewardvideo_finished", "rewardvideo_show_success", "rewardvideo_show_failed", "rewardvideo_closed",
    "reward_inti_request", "reward_inti_loaded", "reward_inti_failed", "reward_inti_click", "reward_inti_opened",
    "reward_inti_show_success", "reward_inti_show_failed", "reward_inti_finished", "reward_inti_closed",
    "open_request", "open_loaded", "open_failed", "open_opened", "open_click", "open_closed", "open_show_success",
    "open_show_failed", "mediation_inited",
};
}  // namespace

const char* AdBase::EventName(AdEvent e) {
    auto i = static_cast<std::size_t>(e);
    // A value past the end of the table gives "unknown" instead of reading beyond it.
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "unknown";
}

void AdBase::DebugLog(const std::string& text) const {
    if (debugLog) engine::Log::Debug("[Kiv.Ads] ", ToString(), " ", text);
}

void AdBase::Init(engine::Node* go, EventCallback callback) {
    eventCallback = std::move(callback);
    goParent = go;
    AdConfig& c = AdConfig::Instance();
    retryTimes = c.retry_times;
    retryInterval = c.retry_interval;
    // Initialising again starts every format afresh, with no retries used and the configured
    // interval.
    bannerRetry = interstitialRetry = rewardVideoRetry = rewardInterstitialRetry = openRetry = 0;
    bannerInterval = interstitialInterval = rewardVideoInterval = rewardInterstitialInterval = openInterval = retryInterval;
    // The name prefixes every key but app_key: an adapter called "abc" reads its ids from
    // "abc_ids" and its banner id from "abc_b".
    const std::string n = ToString();
    auto ids = c.GetOpts(n + "_ids");
    if (ids.empty()) {
        DebugLog("AdIds, get ad ids failed.");
    } else {
        // The current value is passed as the default, so a key absent from the configuration
        // leaves the id as it was. Only appKey falls back to empty.
        idBanner = AdConfig::GetOptAsString(ids, n + "_b", idBanner);
        idInterstitail = AdConfig::GetOptAsString(ids, n + "_f", idInterstitail);
        idVideo = AdConfig::GetOptAsString(ids, n + "_v", idVideo);
        idRewardedInti = AdConfig::GetOptAsString(ids, n + "_rf", idRewardedInti);
        idOpen = AdConfig::GetOptAsString(ids, n + "_open", idOpen);
        appKey = AdConfig::GetOptAsString(ids, "app_key", "");
        DebugLog("AdIds, idBanner:" + idBanner + ",idInterstitail:" + idInterstitail + ",idVideo:" + idVideo +
                 ",idRewardedInti:" + idRewardedInti + ",idOpen:" + idOpen + ",appKey:" + appKey);
    }
    // Priorities come from one option group per format and are read even when the ids are missing.
    priorityBanner = AdConfig::GetOptAsInt(c.GetOpts("banner_opts"), n + "_b", priorityBanner);
    priorityInterstitial = AdConfig::GetOptAsInt(c.GetOpts("full_opts"), n + "_f", priorityInterstitial);
    priorityVideo = AdConfig::GetOptAsInt(c.GetOpts("video_opts"), n + "_v", priorityVideo);
    priorityRewardedInti = AdConfig::GetOptAsInt(c.GetOpts("rfull_opts"), n + "_rf", priorityRewardedInti);
    priorityOpen = AdConfig::GetOptAsInt(c.GetOpts("open_opts"), n + "_open", priorityOpen);
    // Called last, so that the adapter finds its ids, priorities and callback already in place.
    OnInit();
}

void AdBase::RequestBanner() {
    // The switch is read on every request. When it is off, the request is neither reported nor
    // passed on.
    if (!AdConfig::Instance().showBanner) return;
    Report(AdEvent::banner_request);
    OnRequestBanner();
}
void AdBase::RequestInterstitial() {
    if (!AdConfig::Instance().showInterstitial) return;
    // Reported before the adapter starts, so the request event comes ahead of any loaded or failed
    // event the adapter raises during the call.
    Report(AdEvent::interstitial_request);
    OnRequestInterstitial();
}
void AdBase::RequestVideo() {
    if (!AdConfig::Instance().showRewardedVideo) return;
    Report(AdEvent::rewardvideo_request);
    OnRequestVideo();
}
void AdBase::RequestRewardedInti() {
    // Rewarded interstitials have a switch of their own, so turning off rewarded videos does not
    // stop them.
    if (!AdConfig::Instance().showRewardedInti) return;
    Report(AdEvent::reward_inti_request);
    OnRequestRewardedInti();
}
void AdBase::RequestOpen() {
    if (!AdConfig::Instance().showOpen) return;
    Report(AdEvent::open_request);
    OnRequestOpen();
}
