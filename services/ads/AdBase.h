// An advertising network behind the facade: its unit ids and priorities
// from the configuration, its load-retry counters, and the event callback
// into the facade. Requests are turned into network calls only for formats
// that are switched on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// A forward declaration is enough, since only a shared pointer to it appears here.
struct SelfAdCampaign;

enum class AdBannerPosition { Top = 0, Bottom = 1, Custom = 2 };

class AdBase {
public:
    // The events run format by format, from request through load and show to close. For a
    // full-screen format, opened and show_success both mark a showing, while finished exists only
    // for the two rewarded formats and means the reward was earned. mediation_inited belongs to no
    // format.
    enum class AdEvent : std::int32_t {
        banner_request, banner_loaded, banner_failed, banner_click, banner_show,
        interstitial_request, interstitial_loaded, interstitial_failed, interstitial_opened, interstitial_click,
        interstitial_closed, interstitial_show_success, interstitial_show_failed,
        rewardvideo_request, rewardvideo_loaded, rewardvideo_failed, rewardvideo_click, rewardvideo_opened,
        rewardvideo_finished, rewardvideo_show_success, rewardvideo_show_failed, rewardvideo_closed,
        reward_inti_request, reward_inti_loaded, reward_inti_failed, reward_inti_click, reward_inti_opened,
        reward_inti_show_success, reward_inti_show_failed, reward_inti_finished, reward_inti_closed,
        open_request, open_loaded, open_failed, open_opened, open_click, open_closed, open_show_success,
        open_show_failed, mediation_inited,
    };
    static const char* EventName(AdEvent e);
    using EventCallback = std::function<void(AdBase*, AdEvent)>;

    virtual ~AdBase() = default;

    EventCallback eventCallback;
    AdBannerPosition bannerPosition = AdBannerPosition::Bottom;
    // Borrowed, and may be null: adapters must cope with that, as AdServerAdapter does by showing
    // no banner and by keeping its full-screen view without a parent.
    engine::Node* goParent = nullptr;
    // One unit id for each format. AdServerAdapter::Load treats an empty one as a format that
    // can't be loaded and sends nothing.
    std::string appKey, idBanner, idInterstitail, idRewardedInti, idVideo, idOpen;
    int bannerPosX = 0, bannerPosY = 0;
    int retryInterval = 10, retryTimes = 5;
    int priorityBanner = 1, priorityInterstitial = 1, priorityVideo = 1, priorityOpen = 1, priorityRewardedInti = 1;
    // Failures in a row for each format: AdServerAdapter counts one up in LoadFailed and clears it
    // when an advertisement is ready.
    int bannerRetry = 0, interstitialRetry = 0, rewardVideoRetry = 0, rewardInterstitialRetry = 0, openRetry = 0;
    // The current wait before the next retry. It grows by multiplication, so it has to hold a base
    // value such as retryInterval before it can grow.
    int bannerInterval = 0, interstitialInterval = 0, rewardVideoInterval = 0, rewardInterstitialInterval = 0,
        openInterval = 0;
    bool debugLog = true;

    // Also the network's name in analytics: AnalyticsManager passes it on with each mapped event.
    virtual std::string ToString() const { return "adbase"; }
    virtual void ChangeParent(engine::Node* go) { goParent = go; }
    void Init(engine::Node* go, EventCallback callback);
    // From here on the hooks do nothing, or answer false, by default, so a network overrides just
    // the formats it supports and the others count as never loaded.
    virtual void OnInit() {}
    virtual void OnRequestBanner() {}
    virtual void OnRequestInterstitial() {}
    virtual void OnRequestVideo() {}
    virtual void OnRequestRewardedInti() {}
    virtual void OnRequestOpen() {}
    virtual void AddTestDevices(const std::vector<std::string>&) {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void PresetBannerPosition(int x, int y) { bannerPosX = x, bannerPosY = y; }
    virtual void ShowInterstitial() {}
    virtual void ShowRewardedVideo() {}
    virtual void ShowRewardedInterstitial() {}
    virtual void ShowOpen() {}
    virtual bool IsBannerLoaded() { return false; }
    virtual bool IsInterstitalLoaded() { return false; }
    virtual bool IsVideoLoaded() { return false; }
    virtual bool IsOpenLoaded() { return false; }
    virtual bool IsRewardedIntiLoaded() { return false; }
    virtual void OnPause(bool) {}
    virtual void SetMute() {}
    virtual void SetBannerPosition(AdBannerPosition p) { bannerPosition = p; }
    virtual void OpenAdInspector() {}
    // An advertisement of this network is on screen and can be closed (the back key).
    virtual bool CloseShowing() { return false; }
    virtual bool IsShowing() const { return false; }

    // The requests are not virtual: a network overrides the matching OnRequest hook instead.
    void RequestBanner();
    void RequestInterstitial();
    void RequestVideo();
    void RequestRewardedInti();
    void RequestOpen();

    // Feeding each result back in makes the waits grow faster than linearly: from 10, failures 1
    // to 4 give 10, 20, 60 and 240. A count of 0 is treated as 1.
    static int GetRetryInterval(int reqTimes, int curInterval) { return curInterval * (reqTimes > 1 ? reqTimes : 1); }
    // With retryTimes at 5, counts 1 to 4 allow another try and 5 stops, which makes five tries in
    // a row at most.
    bool CanRetryReq(int reqTimes) const { return reqTimes < retryTimes; }
    void DebugLog(const std::string& text) const;

protected:
    // The callback runs inside this call, so an adapter must bring its own state up to date before
    // reporting. Without a callback the event is dropped.
    void Report(AdEvent e) {
        if (eventCallback) eventCallback(this, e);
    }
};

// An adapter that can also show one of the studio's own campaigns.
class AdSelfBase : public AdBase {
public:
    // Declaring this overload hides the inherited one without arguments, which the using line
    // below brings back for callers.
    virtual void ShowInterstitial(std::shared_ptr<SelfAdCampaign>, const std::string& /*tracking*/) {}
    using AdBase::ShowInterstitial;
};
