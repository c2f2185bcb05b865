/*
 * Chooses which advertisement to show among the adapters and turns their events into callbacks,
 * messages and banner changes. Init polls until the configuration is ready, then builds the
 * adapters, and their mediation_inited event starts the loading. A show call picks a loaded
 * adapter and parks the caller's callback in State; the adapter's later event passes through
 * OnAdEvent into a locked queue, and Drain runs HandleEvent, which answers that callback. Timers
 * carry the generation of the state they were made in, so after a Reset they do nothing.
 */
#include "services/AdSdk.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <random>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/core/World.h"
#include "services/AdConfig.h"
#include "services/RateController.h"
#include "services/selfad/SelfAd.h"
#include "services/selfad/SelfAdWrapper.h"
#include "services/util/Messenger.h"
#include "services/util/ServicesClock.h"

namespace {

using Event = AdBase::AdEvent;

// One run of advertising, replaced as a whole by Reset. adList owns the adapters; currentBanner
// and selfAdWrapper point into it and are valid as long as this state is. adBreakObj belongs to
// the scene.
struct State {
    static constexpr engine::World::Place kWorldPlace{"AdSdk", engine::World::Floor::Services, engine::World::Kind::Game,
                                                      19, engine::World::Life::Dropped, &AdSdk::WindDown};
    State();
    std::vector<std::unique_ptr<AdBase>> adList;
    AdBase* currentBanner = nullptr;
    engine::Node* canvasGo = nullptr;
    bool isInited = false, isRequestAd = false, isAdInited = false, showSelfAd = false, isLandscape = false;
    double pauseAt = 0;  // wall-clock seconds of the last pause
    // Minus infinity lets the first interstitial pass any cooldown, since the time elapsed since
    // it is infinite.
    double latelyShowInti = -std::numeric_limits<double>::infinity();  // game seconds
    // canShowResumeAd is false from the moment an advertisement is shown until it closes or fails,
    // so coming back from the advertisement itself does not bring up another one.
    bool isAutoShowBanner = true, isShowBanner = false, canShowResumeAd = true;
    AdSdk::AdCreateAdItemCallback createAdItemCallback;
    // One slot for each kind of callback, emptied when it is answered. A newer show of the same
    // kind replaces a callback still waiting.
    std::function<void(bool)> rewardedVideoCallback, rewardInterstitialCallback;
    std::function<void()> interstitialCloseCallback;
    SelfAdWrapper* selfAdWrapper = nullptr;
    std::vector<std::string> recommendAds;
    AdSdk::AdBreakItemCallback adBreakItemCallback;
    engine::Node* adBreakObj = nullptr;
    int configChecks = 0;
    bool configErrorSent = false;
    std::uint64_t generation;  // a new one for each state: old timers do nothing
};
State& S() { return engine::World::Get<State>(); }

// Not game state: only tells the states apart, so it never goes back.
std::atomic<std::uint64_t> gGenerations{0};
// The counter is raised first, so the first state gets 1 and 0 belongs to none.
State::State() : generation(++gGenerations) {}

// The callbacks their owners set, held by reference as AdSdk's members.
struct Callbacks {
    static constexpr engine::World::Place kWorldPlace{"AdSdk's callbacks", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 19, engine::World::Life::Rebuilt};
    std::function<bool()> checkShowBanner, checkShowSelfAd, adIsMute;
    std::function<void(bool)> bannerState;
    std::function<int(int bound)> randomInt;
};
Callbacks& C() { return engine::World::Get<Callbacks>(); }

// The workers' hand-over of actions to the main thread. Kept out of the
// world: a late worker must never lock a mutex a reset destroyed; Reset and
// the end of a world empty it.
std::mutex gQueueMutex;
// Guarded by gQueueMutex. The actions hold plain adapter pointers, so the queue must be emptied
// before the adapters go.
std::vector<std::function<void()>> gQueue;
// Lets Drain skip the lock when nothing waits. It is changed under the lock together with the
// queue, so the two agree.
std::atomic<bool> gQueueEmpty{true};

template <typename... Args>
void Debug(const Args&... args) {
    engine::Log::Debug(AdSdk::TAG, " [", AdSdk::ADSDK_VERSION, "] ", args...);
}

// Whole seconds of a calendar time, for the time spent in the background.
double WallSeconds(const engine::DateTime& t) {
    // Counts days with the year beginning in March, which puts the leap day at the end of the
    // year; January and February therefore belong to the year before.
    int y = t.year, m = t.month;
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The -399 makes the division round down for negative
    // years too.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the March-based year: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 = 306, and
    // 29 February gives 337 + 28 = 365.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset makes 1 January 1970 day 0: year 1969 has era 4 and yoe 369, so doe is 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    const double days = era * 146097.0 + doe - 719468.0;
    return days * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

// Gives a number from 0 to bound - 1. A randomInt callback takes over the draw, and its result is
// used as it comes.
int RandomBelow(int bound) {
    if (bound <= 0) return 0;
    if (AdSdk::randomInt) return AdSdk::randomInt(bound);
    static std::mt19937 rng{std::random_device{}()};  // not game state: unseeded, as the device's own
    return std::uniform_int_distribution<int>(0, bound - 1)(rng);
}

// The weighted picks: "at least" for interstitials and app-open, "greater
// than" for the rewarded formats.
AdBase* Pick(const std::vector<std::pair<AdBase*, int>>& candidates, bool atLeast) {
    // Each candidate's priority is its weight. No candidates, or a total of 0, means no pick.
    int total = 0;
    for (auto& c : candidates) total += c.second;
    if (candidates.empty() || total <= 0) return nullptr;
    const int r = RandomBelow(total);
    int running = 0;
    for (auto& [ad, p] : candidates) {
        running += p;
        // With weights 30 and 70, r runs from 0 to 99. "Greater than" gives the first one r = 0 to
        // 29, while "at least" gives it 0 to 30. Under "greater than" a weight of 0 cannot win,
        // which the rewarded lists need because they do not filter such adapters out; the "at
        // least" callers filter them beforehand.
        if (atLeast ? running >= r : running > r) return ad;
    }
    return nullptr;
}

// True means hold back. It applies to banners, interstitials and app-open advertisements until the
// player has rated; the rewarded formats do not ask it.
bool RatedGate() { return AdConfig::Instance().adAfterRate && !RateController::Instance().IsRated(); }

void ReportBannerState() {
    if (AdSdk::bannerStateCallback)
        AdSdk::bannerStateCallback(S().currentBanner != nullptr && S().currentBanner->IsBannerLoaded());
}

// Asks every adapter for every format, muting first so that the setting is in place before loading
// starts. Runs again for each mediation_inited event and after a forced orientation change.
void RequestAll() {
    for (auto& ad : S().adList) {
        if (AdSdk::IsMuteAd()) ad->SetMute();
        ad->RequestBanner();
        ad->RequestInterstitial();
        ad->RequestVideo();
        ad->RequestRewardedInti();
        ad->RequestOpen();
    }
    // From here on, an interstitial that finds no candidate is reported as an error; before the
    // first request an empty result is expected.
    S().isRequestAd = true;
}

void SetAdBreakActive(bool visible) {
    engine::Node* overlay = AdSdk::AdBreakItem();
    if (!overlay) return;
    overlay->SetActive(visible);
    // Moved to the end each time, since siblings added after the overlay was made would otherwise
    // be drawn over it.
    if (visible) overlay->SetAsLastSibling();
}

// Reads the campaign ids for GetRecommendCampaign, separated by slashes. Empty pieces are skipped:
// "a/b//c" gives a, b and c. Nothing is added unless exe is above 0.
void ParseRecommendOpt() {
    auto opts = AdConfig::Instance().GetOpts("recommend_ads");
    const int exe = AdConfig::GetOptAsInt(opts, "exe", 0);
    const std::string ids = AdConfig::GetOptAsString(opts, "ids", "");
    if (exe <= 0 || ids.empty()) return;
    std::size_t start = 0, count = 0;
    for (;;) {
        const std::size_t slash = ids.find('/', start);
        std::string id = ids.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!id.empty()) S().recommendAds.push_back(id), ++count;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    Debug("ParseRecommendOpt recommendAds: ", S().recommendAds.size(), ", ids_str: ", ids, ", ids: ", count);
}

void ShowSequence(AdBase* ad, bool open) {
    // Copies the adapter pointer, as it may run a second later from the timer below.
    auto show = [ad, open] {
        S().canShowResumeAd = false;
        if (open) ad->ShowOpen();
        else ad->ShowInterstitial();
        // Also stamped for app-open advertisements, so these start the interstitial cooldown as
        // well.
        S().latelyShowInti = services::ServicesClock::Now();
        Debug("ShowIntiCD lately : ", S().latelyShowInti);
    };
    bool adBreak = false;
    // An entry matches when it occurs anywhere in the adapter's name: "max" would match "maxm".
    // Empty entries are left out because an empty text is found in every name.
    for (auto& b : AdConfig::Instance().adBreaks) adBreak |= !b.empty() && ad->ToString().find(b) != std::string::npos;
    if (!adBreak) return show();
    // The ad-break pause before the advertisement: the overlay for a frame
    // and one second of game time, then the advertisement, then it goes.
    SetAdBreakActive(true);
    // The timer may outlive the adapters. The generation check comes before the pointer is used,
    // because a Reset destroys the adapters with their state.
    const std::uint64_t gen = S().generation;
    services::ServicesClock::After(1.0, [gen, show] {
        if (S().generation != gen) return;
        show();
        SetAdBreakActive(false);
    });
}

void HandleEvent(AdBase* ad, Event e) {
    if (!ad) {
        Debug("FireEvent Error ad is null!");
        return;
    }
    Debug("FireEvent:", ad->ToString(), ",event:", AdBase::EventName(e));
    // Listeners hear of the event before it is handled here, so they still see the old banner, and
    // callbacks are still waiting.
    services::Messenger::Broadcast<AdBase*, Event>(AdSdk::MESSAGE_ADSDK_EVENT, ad, e);
    // The slot is emptied before the call. A callback may start another advertisement and park a
    // new callback, which clearing the slot afterwards would wipe out.
    auto callPending = [](std::function<void(bool)>& slot, bool value) {
        auto cb = std::move(slot);
        slot = nullptr;
        if (cb) cb(value);
    };
    switch (e) {
        case Event::banner_loaded: AdSdk::AutoShowBanner(); break;
        case Event::banner_failed:
            // A failure of some other adapter's banner leaves the one in use alone.
            if (S().currentBanner == ad) S().currentBanner = nullptr;
            ReportBannerState();
            break;
        case Event::interstitial_closed:
        case Event::interstitial_show_failed: {
            // Closing and failing to show are answered alike, so the game goes on after either.
            // The callback is taken out first, as in callPending.
            auto cb = std::move(S().interstitialCloseCallback);
            S().interstitialCloseCallback = nullptr;
            if (cb) cb();
            AdSdk::AutoShowBanner();
            S().canShowResumeAd = true;
            break;
        }
        case Event::open_closed:
        case Event::open_show_failed: S().canShowResumeAd = true; break;
        case Event::rewardvideo_finished:
            // The reward is granted here, not at closing. With no callback waiting, the completion
            // goes out as a message instead.
            if (S().rewardedVideoCallback) callPending(S().rewardedVideoCallback, true);
            else services::Messenger::Broadcast(AdSdk::MESSAGE_REWARDED_VIDEO_COMPLETE);
            AdSdk::AutoShowBanner();
            break;
        case Event::rewardvideo_show_failed:
        case Event::rewardvideo_closed:
            // After a finished video the slot is already empty, so closing adds no second answer.
            // A video closed early still has its callback, which gets false.
            callPending(S().rewardedVideoCallback, false);
            S().canShowResumeAd = true;
            break;
        case Event::reward_inti_finished: callPending(S().rewardInterstitialCallback, true); break;
        case Event::reward_inti_show_failed:
        case Event::reward_inti_closed:
            callPending(S().rewardInterstitialCallback, false);
            S().canShowResumeAd = true;
            break;
        case Event::mediation_inited: RequestAll(); break;
        default: break;
    }
}

// Runs the waiting events on the main thread, as a drain of the services clock.
void Drain() {
    if (gQueueEmpty.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        // Swapped out so that the actions run without the lock. An action that causes a new event
        // would otherwise lock the same mutex again in OnAdEvent; such an event now waits for the
        // next drain.
        actions.swap(gQueue);
        gQueueEmpty.store(true, std::memory_order_release);
    }
    for (auto& a : actions) a();
}

// Its address is the key under which the drain is added and removed; the value is not used.
const int kDrainOwner = 0;

void CreateAdapters() {
    AdConfig& c = AdConfig::Instance();
    Debug("Init...AdSdk...");
    if (c.force_redirect == 1 && !c.redirect_url.empty())
        Debug("force_redirect ignored on this platform: ", c.redirect_url);
    // A build named in skip_version gets no adapters. isAdInited stays false, so pausing and
    // resuming do nothing either.
    if (c.skip_version == AdSdk::APP_VERSION) {
        Debug("Application.version: ", AdSdk::APP_VERSION, ", con version: ", c.skip_version);
        return;
    }
    Debug("Init...AdSdk, DoInitMediationAds");
    if (!S().createAdItemCallback) {
        Debug("Init...AdSdk Error! createAdItem is null");
        return;
    }
    for (const std::string& name : c.mediation_providers) {
        std::unique_ptr<AdBase> ad = S().createAdItemCallback(name);
        // Done before the null check, so the recommended ids are read even when the factory makes
        // no adapter. showSelfAd is then false, as the cast of null gives null.
        if (name == "own") {
            ParseRecommendOpt();
            S().selfAdWrapper = dynamic_cast<SelfAdWrapper*>(ad.get());
            S().showSelfAd = S().selfAdWrapper != nullptr;
        }
        if (!ad) continue;
        ad->SetBannerPosition(AdSdk::BANNER_POSITION);
        S().adList.push_back(std::move(ad));
    }
    // Started after the list is complete. The event lambda just queues, so an adapter that reports
    // during its own Init is handled later, with all the others present.
    for (auto& ad : S().adList) {
        Debug("DoInitMediationAds mediation adList : ", ad->ToString());
        ad->Init(S().canvasGo, [](AdBase* a, Event e) { AdSdk::OnAdEvent(a, e); });
    }
    S().isAdInited = true;
    Debug("Init...AdSdk, AdItems Ready. mediation count:", S().adList.size());
    services::Messenger::Broadcast(AdSdk::MESSAGE_ADSDK_ADITEMS_READY);
}

// Looks every 0.2 seconds until the configuration is ready. The first check is immediate, so the
// 100th comes after 99 waits, about 19.8 seconds. The error is sent once then, and the waiting
// goes on.
void WaitForConfig(std::uint64_t gen) {
    if (S().generation != gen) return;
    if (AdConfig::Instance().ready) return CreateAdapters();
    if (++S().configChecks == 100 && !S().configErrorSent) {
        S().configErrorSent = true;
        services::Messenger::Broadcast<AdSdkError>(AdSdk::MESSAGE_ADSDK_ERROR_EVENT, AdSdkError::fetch_remoteconfig_error);
    }
    services::ServicesClock::After(0.2, [gen] { WaitForConfig(gen); });
}

}  // namespace

AdSdk& AdSdk::Instance() {
    static AdSdk instance;
    return instance;
}

// A second call takes the new canvas, factory and banner setting and moves the existing adapters
// to the canvas, without building any again.
void AdSdk::Init(engine::Node* canvas, AdCreateAdItemCallback factory, bool autoShowBanner) {
    S().canvasGo = canvas;
    S().createAdItemCallback = std::move(factory);
    S().isAutoShowBanner = autoShowBanner;
    if (S().isInited) {
        Debug("AdSdk Already init ads!");
        for (auto& ad : S().adList) ad->ChangeParent(canvas);
        return;
    }
    S().isInited = true;
    // Gives the first resume a starting point, should it come before any pause.
    S().pauseAt = WallSeconds(engine::DateTime::Now());
    services::ServicesClock::AddDrain(&kDrainOwner, Drain);
    WaitForConfig(S().generation);
}

bool AdSdk::IsInited() { return S().isInited; }
bool AdSdk::IsAdInited() { return S().isAdInited; }
bool AdSdk::IsRequestAd() { return S().isRequestAd; }

// The orientation counts at once for choosing campaigns. The new request is delayed and made only
// if the adapters exist when this is called.
void AdSdk::SetOrientation(bool isLandscape, bool hideBanner, bool forceReqAd, float delaySeconds) {
    S().isLandscape = isLandscape;
    Debug("SetOrientation isLandscape:", isLandscape, ",force:", forceReqAd, "hideBanner:", hideBanner);
    if (hideBanner) HideBanner();
    if (forceReqAd && S().isAdInited) {
        const std::uint64_t gen = S().generation;
        services::ServicesClock::After(delaySeconds, [gen] {
            if (S().generation == gen) RequestAll();
        });
    }
}

bool AdSdk::IsLandscape() { return S().isLandscape; }
void AdSdk::SetMute() {
    for (auto& ad : S().adList) ad->SetMute();
}
bool AdSdk::IsMuteAd() { return adIsMuteCallback ? adIsMuteCallback() : false; }
void AdSdk::OpenAdInspector() {
    if (!S().adList.empty()) S().adList.front()->OpenAdInspector();
}

// The callback is silently dropped if a Reset comes before the time is up.
void AdSdk::DelayCallback(float seconds, std::function<void()> callback) {
    if (!callback) return;
    const std::uint64_t gen = S().generation;
    services::ServicesClock::After(seconds, [gen, callback] {
        if (S().generation == gen) callback();
    });
}

// May be called from any thread. It touches just the queue; the state and the adapter are used
// later, in HandleEvent.
void AdSdk::OnAdEvent(AdBase* ad, AdBase::AdEvent event) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.push_back([ad, event] { HandleEvent(ad, event); });
    gQueueEmpty.store(false, std::memory_order_release);
}

// Applies the configured pacing before trying to show. When it returns false because of pacing,
// afterClose has not been stored and will not be called, so the caller must carry on by itself.
bool AdSdk::ShowSmartInterstitial(int times, const std::vector<std::string>& exclude, std::function<void()> afterClose) {
    AdConfig& c = AdConfig::Instance();
    bool paced = c.showInterstitial;
    // Cooldown mode: with show_cd 60 and the last one at 100 seconds, 159 is too early and 160
    // passes. A show_cd of 0 means no waiting.
    if (paced && c.full_mode == AdConfig::FULL_MODE_CD)
        paced = !(c.show_cd > 0 && services::ServicesClock::Now() - S().latelyShowInti < c.show_cd);
    else if (paced)
        paced = c.show_interval > 0 && times % c.show_interval == 0;
    if (paced && ShowInterstitial(exclude, std::move(afterClose))) return true;
    engine::Log::Debug("[AdSdk] no interstitial available, games started: ", times);
    return false;
}

bool AdSdk::ShowInterstitial(const std::vector<std::string>& exclude, std::function<void()> afterClose) {
    S().interstitialCloseCallback = std::move(afterClose);
    if (!AdConfig::Instance().showInterstitial || RatedGate()) return false;
    std::vector<std::pair<AdBase*, int>> candidates;
    int total = 0;
    for (auto& ad : S().adList) {
        bool excluded = false;
        for (auto& x : exclude) excluded |= x == ad->ToString();
        const bool loaded = ad->IsInterstitalLoaded();
        // An adapter takes part when it is loaded, has a priority above 0 and its exact name is
        // not in exclude.
        if (loaded && ad->priorityInterstitial > 0 && !excluded) {
            candidates.emplace_back(ad.get(), ad->priorityInterstitial);
            total += ad->priorityInterstitial;
        }
        Debug("ad = ", ad->ToString(), ", IsInterstitalLoaded = ", loaded, ", InterstitalPriority = ",
              ad->priorityInterstitial, ", total = ", total);
    }
    if (AdBase* ad = Pick(candidates, true)) {
        ShowSequence(ad, false);
        return true;
    }
    if (S().isRequestAd)
        services::Messenger::Broadcast<AdSdkError>(MESSAGE_ADSDK_ERROR_EVENT, AdSdkError::interstitial_show_nofill);
    return false;
}

// Looks at loading and priority alone. The configuration switch, the rating gate and the
// exclusions are left to ShowInterstitial, which may still refuse.
bool AdSdk::IsInterstitialReady() {
    std::vector<std::pair<AdBase*, int>> candidates;
    for (auto& ad : S().adList)
        if (ad->IsInterstitalLoaded() && ad->priorityInterstitial > 0) candidates.emplace_back(ad.get(), ad->priorityInterstitial);
    return !candidates.empty();
}

namespace {
// Keeps adapters of priority 0, which Pick passes over. AnyPositive makes the ready query apply
// the same rule.
std::vector<std::pair<AdBase*, int>> VideoCandidates() {
    std::vector<std::pair<AdBase*, int>> c;
    for (auto& ad : S().adList)
        if (ad->IsVideoLoaded()) c.emplace_back(ad.get(), ad->priorityVideo);
    return c;
}
std::vector<std::pair<AdBase*, int>> RewardIntiCandidates() {
    std::vector<std::pair<AdBase*, int>> c;
    for (auto& ad : S().adList)
        if (ad->IsRewardedIntiLoaded()) c.emplace_back(ad.get(), ad->priorityRewardedInti);
    return c;
}
bool AnyPositive(const std::vector<std::pair<AdBase*, int>>& c) {
    for (auto& p : c)
        if (p.second > 0) return true;
    return false;
}
}  // namespace

bool AdSdk::ShowRewardedVideo(std::function<void(bool)> callback) {
    if (!S().isInited || !AdConfig::Instance().showRewardedVideo) return false;
    auto candidates = VideoCandidates();
    for (auto& [ad, p] : candidates) Debug("ad = ", ad->ToString(), ", IsVideoLoaded = true, priorityVideo = ", p);
    if (AdBase* ad = Pick(candidates, false)) {
        // Stored after a pick succeeded, so a call without fill leaves an earlier waiting callback
        // in place.
        S().rewardedVideoCallback = std::move(callback);
        S().canShowResumeAd = false;
        ad->ShowRewardedVideo();
        return true;
    }
    // The callers offer a video only when one is ready and tell the player
    // themselves when none is shown, so the callback is not called here.
    Debug("ShowRewardedVideo no fill!");
    return false;
}

bool AdSdk::IsVideoReady() { return AnyPositive(VideoCandidates()); }

// Unlike ShowRewardedVideo, this answers the callback with false at once when the format is off or
// nothing is loaded, so callers can rely on the callback alone.
void AdSdk::ShowRewardInterstitial(std::function<void(bool)> callback) {
    S().rewardInterstitialCallback = std::move(callback);
    AdBase* ad = AdConfig::Instance().showRewardedInti ? Pick(RewardIntiCandidates(), false) : nullptr;
    if (ad) {
        S().canShowResumeAd = false;
        ad->ShowRewardedInterstitial();
        return;
    }
    if (AdConfig::Instance().showRewardedInti) Debug("ShowRewardInterstitial no fill!");
    auto cb = std::move(S().rewardInterstitialCallback);
    S().rewardInterstitialCallback = nullptr;
    if (cb) cb(false);
}

bool AdSdk::IsRewardInterstitialReady() {
    return AdConfig::Instance().showRewardedInti && AnyPositive(RewardIntiCandidates());
}

bool AdSdk::ShowOpenAd() {
    if (!AdConfig::Instance().showOpen || RatedGate()) return false;
    std::vector<std::pair<AdBase*, int>> candidates;
    int total = 0;
    for (auto& ad : S().adList) {
        const bool loaded = ad->IsOpenLoaded();
        if (loaded && ad->priorityOpen > 0) {
            candidates.emplace_back(ad.get(), ad->priorityOpen);
            total += ad->priorityOpen;
        }
        Debug("ad = ", ad->ToString(), ", IsOpenLoaded = ", loaded, ", priorityOpen = ", ad->priorityOpen, ", total = ", total);
    }
    if (AdBase* ad = Pick(candidates, true)) {
        ShowSequence(ad, true);
        return true;
    }
    Debug("ShowOpenAd no ad fill!");
    return false;
}

bool AdSdk::IsOpenAdReady() {
    if (!AdConfig::Instance().showOpen) return false;
    for (auto& ad : S().adList)
        if (ad->IsOpenLoaded()) return true;
    return false;
}

void AdSdk::ShowBanner() {
    // The wish is remembered: if no banner is loaded yet, the next banner_loaded event shows it.
    S().isShowBanner = true;
    AutoShowBanner();
}

namespace {
// Takes the highest priority without a draw. Equal priorities keep the earlier adapter: of 5, 8
// and 8 the second is shown.
void DoShowBanner() {
    if (!AdConfig::Instance().showBanner || RatedGate() || !AdSdk::CanShowBanner()) return;
    AdBase* best = nullptr;
    for (auto& ad : S().adList) {
        const bool loaded = ad->IsBannerLoaded();
        Debug(" ad = ", ad->ToString(), ", IsBannerLoaded = ", loaded, ", priority = ", ad->priorityBanner);
        if (loaded && (!best || ad->priorityBanner > best->priorityBanner)) best = ad.get();
    }
    if (!best) return;
    // The old banner is hidden first so that two adapters do not show one at once. With the same
    // adapter, ShowBanner is simply called again.
    if (S().currentBanner && S().currentBanner->ToString() != best->ToString()) {
        Debug("Hide Current banner : ", S().currentBanner->ToString());
        S().currentBanner->HideBanner();
    }
    Debug("Refresh banner!");
    S().currentBanner = best;
    best->ShowBanner();
    ReportBannerState();
    services::Messenger::Broadcast<AdBase*, Event>(AdSdk::MESSAGE_ADSDK_EVENT, best, Event::banner_show);
}
}  // namespace

// Takes back the wish made by ShowBanner. With automatic banners on, a later event that reaches
// AutoShowBanner can still bring one back.
void AdSdk::HideBanner() {
    S().isShowBanner = false;
    if (bannerStateCallback) bannerStateCallback(false);
    if (S().currentBanner) S().currentBanner->HideBanner();
    S().currentBanner = nullptr;
}

void AdSdk::AutoShowBanner() {
    if (S().isAutoShowBanner || S().isShowBanner) DoShowBanner();
}

bool AdSdk::CanShowBanner() {
    bool can = checkShowBannerCallback ? checkShowBannerCallback() : true;
    Debug("CanShowBanner : ", can);
    return can;
}

// Tells whether an adapter was chosen, without asking that adapter.
bool AdSdk::IsBannerShowing() { return S().currentBanner != nullptr; }

// A callback's answer replaces the stored value, so it overrides what CreateAdapters found.
bool AdSdk::IsShowSelfAd() {
    if (checkShowSelfAdCallback) S().showSelfAd = checkShowSelfAdCallback();
    return S().showSelfAd;
}

// Takes the first id that has a campaign for the current orientation and moves it to the end, so
// the recommendations take turns. With a, b, c and no campaign for a, b is returned and the order
// becomes a, c, b.
std::shared_ptr<SelfAdCampaign> AdSdk::GetRecommendCampaign() {
    auto& ids = S().recommendAds;
    const bool portrait = !S().isLandscape;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::shared_ptr<SelfAdCampaign> campaign;
        if (SelfAd::Instance().TryGetAdCampaign(ids[i], portrait, campaign)) {
            // Copied before the erase, which would remove the text being moved.
            std::string id = ids[i];
            ids.erase(ids.begin() + static_cast<long>(i));
            ids.push_back(id);
            return campaign;
        }
    }
    return nullptr;
}

void AdSdk::ShowCampaignInterstitial(std::shared_ptr<SelfAdCampaign> campaign, const std::string& tracking) {
    if (S().selfAdWrapper) S().selfAdWrapper->ShowInterstitial(std::move(campaign), tracking);
}

std::shared_ptr<SelfAdCampaign> AdSdk::GetQuitSelfAdCampaign() {
    if (!S().selfAdWrapper) return nullptr;
    return SelfAd::Instance().GetInterstitial(!S().isLandscape);
}

SelfAdWrapper* AdSdk::SelfAdapter() { return S().selfAdWrapper; }
const std::vector<std::string>& AdSdk::RecommendAds() { return S().recommendAds; }

void AdSdk::SetAdBreakItemCallback(AdBreakItemCallback callback) { S().adBreakItemCallback = std::move(callback); }

// Made at the first need and then kept, hidden until an ad break. If the callback gives null, the
// next call asks again.
engine::Node* AdSdk::AdBreakItem() {
    if (!S().adBreakObj && S().adBreakItemCallback && S().canvasGo) {
        engine::Node* overlay = S().adBreakItemCallback();
        if (overlay) {
            overlay->localPosition = {0, 0, 0};
            overlay->localScale = {1, 1, 1};
            overlay->SetAsLastSibling();
            overlay->SetActive(false);
            S().adBreakObj = overlay;
        }
    }
    return S().adBreakObj;
}

void AdSdk::OnApplicationPause(bool paused) {
    if (!S().isAdInited) return;
    if (paused) {
        S().pauseAt = WallSeconds(engine::DateTime::Now());
    } else {
        AdConfig& c = AdConfig::Instance();
        // Measured by the calendar clock, in whole seconds.
        const double away = WallSeconds(engine::DateTime::Now()) - S().pauseAt;
        // video_menu is in minutes here: 10 needs 600 seconds away. adResume chooses the format: 1
        // interstitial, 2 rewarded video or else interstitial, 3 app-open.
        if (c.adResume > 0 && S().canShowResumeAd && away >= c.video_menu * 60.0) {
            if (c.adResume == 1) ShowInterstitial({}, {});
            else if (c.adResume == 2) {
                // This draw just tests that a video can be picked; ShowRewardedVideo makes its
                // own.
                if (Pick(VideoCandidates(), false)) ShowRewardedVideo({});
                else ShowInterstitial({}, {});
            } else if (c.adResume == 3) ShowOpenAd();
        }
    }
    for (auto& ad : S().adList) ad->OnPause(paused);
}

// Closes at most one advertisement, the first adapter that reports success.
bool AdSdk::CloseShowingAd() {
    for (auto& ad : S().adList)
        if (ad->CloseShowing()) return true;
    return false;
}

bool AdSdk::IsShowingAd() {
    for (auto& ad : S().adList)
        if (ad->IsShowing()) return true;
    return false;
}

// The pointer is borrowed and ends with the state, so it must not be kept across a Reset.
AdBase* AdSdk::Adapter(const std::string& name) {
    for (auto& ad : S().adList)
        if (ad->ToString() == name) return ad.get();
    return nullptr;
}

int AdSdk::AdapterCount() { return static_cast<int>(S().adList.size()); }

// Clears queued events while their adapters still exist, then leaves the clock, so nothing reaches
// a pointer into a destroyed state.
void AdSdk::WindDown() {
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        gQueue.clear();
        gQueueEmpty = true;
    }
    services::ServicesClock::RemoveDrains(&kDrainOwner);
}

void AdSdk::Reset() {
    engine::World::Drop<State>();
    // The new state carries a new generation, which is what turns the timers of the old one into
    // no-ops.
    S();  // a fresh state at once, as before
    engine::World::Drop<Callbacks>();
}

// The references are bound once, at program start, and are not bound again by Reset. The Callbacks
// object must therefore stay at the same address when its contents are dropped.
std::function<bool()>& AdSdk::checkShowBannerCallback = C().checkShowBanner;
std::function<bool()>& AdSdk::checkShowSelfAdCallback = C().checkShowSelfAd;
std::function<void(bool)>& AdSdk::bannerStateCallback = C().bannerState;
std::function<bool()>& AdSdk::adIsMuteCallback = C().adIsMute;
std::function<int(int bound)>& AdSdk::randomInt = C().randomInt;

