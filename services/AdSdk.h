// The one way the game shows advertisements: banners, paced interstitials,
// rewarded videos, rewarded interstitials and app-open advertisements from
// the networks the configuration names. Network events may arrive on any
// thread; they are queued and handled on the main thread, once per frame.
// With no network (no services server) nothing is ever shown and every
// show answers false or reports "not watched" at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdBase.h"
#include "services/config/RemoteConfigProvider.h"

namespace engine {
class Node;
}

enum class AdSdkError {
    undefine = 0,
    fetch_remoteconfig_error = 1,
    interstitial_show_nofill = 2,
    rewardvideo_show_nofill = 3,
    rewardinti_show_nofill = 4,
};

struct SelfAdCampaign;
class SelfAdWrapper;

class AdSdk {
public:
    static constexpr const char* TAG = "[Kiv.Ads]";
    static constexpr const char* ADSDK_VERSION = "3070";
    static constexpr const char* MESSAGE_ADSDK_EVENT = "MESSAGE_ADSDK_EVENT";
    static constexpr const char* MESSAGE_ADSDK_ERROR_EVENT = "MESSAGE_ADSDK_ERROR_EVENT";
    static constexpr const char* MESSAGE_ADSDK_ADITEMS_READY = "MESSAGE_ADSDK_ADITEMS_READY";
    static constexpr const char* MESSAGE_REWARDED_VIDEO_COMPLETE = "MESSAGE_REWARDED_VIDEO_COMPLETE";
    // The game's version, compared with the configuration's skip_version.
    static constexpr const char* APP_VERSION = "1.0.0";
    static constexpr AdBannerPosition BANNER_POSITION = AdBannerPosition::Bottom;
    static constexpr RemoteMode REMOTECONFIG_MODE = RemoteMode::Platform;

    using AdCreateAdItemCallback = std::function<std::unique_ptr<AdBase>(const std::string& adProvider)>;

    // Object-style access for callers that prefer it; every operation is static.
    // Stateless: the advertising state lives in the world.
    static AdSdk& Instance();

    static void Init(engine::Node* canvas, AdCreateAdItemCallback factory, bool autoShowBanner);
    static bool IsInited();
    static bool IsAdInited();
    static bool IsRequestAd();
    static void SetOrientation(bool isLandscape, bool hideBanner, bool forceReqAd, float delaySeconds);
    static bool IsLandscape();
    static void SetMute();
    static bool IsMuteAd();
    static void OpenAdInspector();
    // Calls `callback` after `seconds` of game time.
    static void DelayCallback(float seconds, std::function<void()> callback);
    // The adapters' event entry point; any thread.
    static void OnAdEvent(AdBase* ad, AdBase::AdEvent event);

    // True when an interstitial is shown (the callback then runs when it
    // closes or fails to show); false when none is shown and the caller must go on itself.
    static bool ShowSmartInterstitial(int times, const std::vector<std::string>& exclude,
                                      std::function<void()> afterClose = {});
    static bool ShowInterstitial(const std::vector<std::string>& exclude, std::function<void()> afterClose = {});
    static bool IsInterstitialReady();

    // True when a video is shown; its callback then hears true only when it
    // was watched to its end, false when it closed early or failed to show.
    // False (and the callback is never called) when none is shown.
    static bool ShowRewardedVideo(std::function<void(bool rewarded)> callback);
    static bool IsVideoReady();
    static void ShowRewardInterstitial(std::function<void(bool)> callback);
    static bool IsRewardInterstitialReady();
    static bool ShowOpenAd();
    static bool IsOpenAdReady();

    static void ShowBanner();
    static void HideBanner();
    static void AutoShowBanner();
    static bool CanShowBanner();
    static bool IsBannerShowing();

    static bool IsShowSelfAd();
    // The gift icon's campaign: the first of the configured ids that is ready, moved to the back.
    static std::shared_ptr<SelfAdCampaign> GetRecommendCampaign();
    // A campaign through the self-promotion adapter, when there is one (the
    // campaign form of ShowInterstitial, named apart so that ShowInterstitial({}, {}) stays plain).
    static void ShowCampaignInterstitial(std::shared_ptr<SelfAdCampaign> campaign, const std::string& tracking);
    // The exit prompt's campaign for the current orientation, or none.
    static std::shared_ptr<SelfAdCampaign> GetQuitSelfAdCampaign();
    static SelfAdWrapper* SelfAdapter();
    static const std::vector<std::string>& RecommendAds();

    // The ad-break overlay, made by the callback on first need: shown for a
    // second before an advertisement of a network named in "ad_break".
    using AdBreakItemCallback = std::function<engine::Node*()>;
    static void SetAdBreakItemCallback(AdBreakItemCallback callback);
    static engine::Node* AdBreakItem();
    // Pause (true) and return (false) of the app.
    static void OnApplicationPause(bool paused);
    // Closes a full-screen advertisement on screen (the back key); true when there was one.
    static bool CloseShowingAd();
    static bool IsShowingAd();
    static AdBase* Adapter(const std::string& name);
    static int AdapterCount();

    // Callbacks set by their owners (held by the world).
    static std::function<bool()>& checkShowBannerCallback;
    static std::function<bool()>& checkShowSelfAdCallback;
    static std::function<void(bool)>& bannerStateCallback;
    static std::function<bool()>& adIsMuteCallback;
    // The weighted picks' random numbers: an integer in [0, bound). Tests replace it.
    static std::function<int(int bound)>& randomInt;

    // Drops adapters, queue and state (tests, shutdown).
    static void Reset();
    static void WindDown();  // drops the actions handed over and the frame drain
};
