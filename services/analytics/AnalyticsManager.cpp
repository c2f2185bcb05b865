/*
 * Passes game events to a list of analytics back-ends and turns advertising events into analytics
 * ones. Init starts the back-ends, subscribes to the advertising messages and then releases what
 * was reported before. OnEvent calls go through a cache, which Flush empties into Send as soon as
 * the manager is ready, and Send picks the back-ends by mode. Level, recommendation and pause
 * calls skip the cache and go straight to the list. The log back-end at the end writes each call
 * as one line.
 */
#include "services/analytics/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "services/AdSdk.h"
#include "services/ads/AdBase.h"
#include "services/analytics/LogAnalytics.h"

namespace {
using Mode = AnalyticsAbstract::Mode;
using Event = AdBase::AdEvent;

// The two texts point at string literals, so copies stay valid.
struct AdMapping {
    const char* form;
    const char* action;
};
// Translates an advertising event into a form and an action; false means it is not passed on, and
// m is then left unset. Close and show-result events are skipped, so a showing counts once,
// through its Open. The rewarded interstitial and app-open formats have no mapping.
bool MapAdEvent(Event e, AdMapping& m) {
    switch (e) {
        case Event::banner_request: m = {"ADBanner", "Request"}; return true;
        case Event::banner_loaded: m = {"ADBanner", "Loaded"}; return true;
        case Event::banner_failed: m = {"ADBanner", "Fail"}; return true;
        case Event::banner_click: m = {"ADBanner", "Click"}; return true;
        case Event::banner_show: m = {"ADBanner", "Open"}; return true;
        case Event::interstitial_request: m = {"ADInterstitial", "Request"}; return true;
        case Event::interstitial_loaded: m = {"ADInterstitial", "Loaded"}; return true;
        case Event::interstitial_failed: m = {"ADInterstitial", "Fail"}; return true;
        case Event::interstitial_opened: m = {"ADInterstitial", "Open"}; return true;
        case Event::interstitial_click: m = {"ADInterstitial", "Click"}; return true;
        case Event::rewardvideo_request: m = {"ADRewardVideo", "Request"}; return true;
        case Event::rewardvideo_loaded: m = {"ADRewardVideo", "Loaded"}; return true;
        case Event::rewardvideo_failed: m = {"ADRewardVideo", "Fail"}; return true;
        case Event::rewardvideo_click: m = {"ADRewardVideo", "Click"}; return true;
        case Event::rewardvideo_opened: m = {"ADRewardVideo", "Open"}; return true;
        case Event::rewardvideo_finished: m = {"ADRewardVideo", "Finished"}; return true;
        default: return false;
    }
}
}  // namespace

// Creates the manager on first use and leaves it in the World's ownership.
AnalyticsManager& AnalyticsManager::Instance() {
    if (auto* a = engine::World::Find<AnalyticsManager>()) return *a;
    return engine::World::Put(std::unique_ptr<AnalyticsManager>(new AnalyticsManager()));
}

// The handlers hold a plain pointer to the manager, so they have to be removed before it is
// dropped; ResetInstance itself only drops it. Find is used instead of Instance so that winding
// down never creates a manager.
void AnalyticsManager::WindDown() {
    if (auto* a = engine::World::Find<AnalyticsManager>())
        for (auto& [name, id] : a->listeners_) services::Messenger::RemoveListener(name, id);
}

void AnalyticsManager::ResetInstance() { engine::World::Drop<AnalyticsManager>(); }

// Works once: a later call returns at once, and the back-ends passed to it are destroyed unused.
// The back-ends are started before the listeners are added, so no advertising event reaches one
// that is not initialised.
void AnalyticsManager::Init(std::vector<std::unique_ptr<AnalyticsAbstract>> items) {
    if (ready_) return;
    analyticsList_ = std::move(items);
    for (auto& a : analyticsList_) a->Init();
    // The name and id are kept together because WindDown needs both to remove the listener.
    listeners_.emplace_back(AdSdk::MESSAGE_ADSDK_EVENT,
                            services::Messenger::AddListener<AdBase*, Event>(
                                AdSdk::MESSAGE_ADSDK_EVENT, [this](AdBase* ad, Event e) {
                                    AdMapping m;
                                    engine::Log::Debug(Tag, " OnAdEvent : ", AdBase::EventName(e));
                                    // Comes before any use of m, which has no values unless the
                                    // mapping succeeds.
                                    if (!ad || !MapAdEvent(e, m)) return;
                                    for (auto& a : analyticsList_) a->OnAdEvent(m.form, m.action, ad->ToString());
                                }));
    listeners_.emplace_back(AdSdk::MESSAGE_ADSDK_ERROR_EVENT,
                            services::Messenger::AddListener<AdSdkError>(AdSdk::MESSAGE_ADSDK_ERROR_EVENT, [this](AdSdkError e) {
                                // Other errors give null and are not reported. A missing
                                // interstitial, for instance, becomes the event
                                // "SdkError:ShowInti_Nofill".
                                const char* key = e == AdSdkError::fetch_remoteconfig_error   ? "Remoteconfig_Fetch"
                                                  : e == AdSdkError::interstitial_show_nofill ? "ShowInti_Nofill"
                                                  : e == AdSdkError::rewardvideo_show_nofill  ? "ShowRewardVideo_Nofill"
                                                                                              : nullptr;
                                if (key) OnEvent(std::string("SdkError:") + key);
                            }));
    // Set before the broadcast: an event reported by one of its handlers then goes out at once,
    // behind those already waiting in the cache. The last Flush sends whatever is still waiting
    // when no handler reported anything.
    ready_ = true;
    services::Messenger::Broadcast(MESSAGE_ANALYTICS_INIT);
    Flush();
}

void AnalyticsManager::OnEvent(const std::string& eventName, Mode mode) {
    engine::Log::Debug(Tag, " OnEvent eventName : ", eventName);
    Queue({ParamType::None, eventName, 0, {}, mode});
}
void AnalyticsManager::OnEvent(const std::string& eventName, float value, Mode mode) {
    engine::Log::Debug(Tag, " OnEvent eventName : ", eventName, " ,value : ", value);
    Queue({ParamType::Float, eventName, value, {}, mode});
}
void AnalyticsManager::OnEvent(const std::string& eventName, const Params& values, Mode mode) {
    engine::Log::Debug(Tag, " OnEvent eventName : ", eventName);
    Queue({ParamType::Dict, eventName, 0, values, mode});
}
// A text value travels as a one-entry map under the event's own name: "mode" with "easy" arrives
// as mode=easy.
void AnalyticsManager::OnEvent(const std::string& eventName, const std::string& value, Mode mode) {
    OnEvent(eventName, Params{{eventName, value}}, mode);
}

// Events wait until the back-ends are started, then go out in the order reported.
void AnalyticsManager::Queue(EventCache e) {
    // Appended even when ready, so there is one path and one order for early and late events.
    cache_.push_back(std::move(e));
    if (ready_) Flush();
}

// The cache is swapped out before sending, so a back-end that reports an event from inside Send
// adds to the empty cache and not to the list being walked here.
void AnalyticsManager::Flush() {
    std::vector<EventCache> events;
    events.swap(cache_);
    for (auto& e : events) Send(e);
}

void AnalyticsManager::Send(const EventCache& e) {
    for (auto& a : analyticsList_) {
        // An event with a mode reaches only back-ends of that mode, and is lost if there is none.
        if (e.mode != Mode::Undefine && a->GetMode() != e.mode) continue;
        switch (e.paramType) {
            case ParamType::Float: a->OnEvent(e.eventName, e.value); break;
            case ParamType::Dict: a->OnEvent(e.eventName, e.values); break;
            default: a->OnEvent(e.eventName); break;
        }
    }
}

void AnalyticsManager::StartLevel(const std::string& level01, const std::string& level02) {
    engine::Log::Debug(Tag, " StartLevel level01: ", level01, " ,level02: ", level02);
    // Not cached, unlike events: the list is empty until Init, so a level call made earlier
    // reaches no back-end.
    for (auto& a : analyticsList_) a->StartLevel(level01, level02);
}
void AnalyticsManager::FailLevel(const std::string& level01, const std::string& level02) {
    engine::Log::Debug(Tag, " FailLevel level01: ", level01, " ,level02: ", level02);
    for (auto& a : analyticsList_) a->FailLevel(level01, level02);
}
void AnalyticsManager::FinishLevel(const std::string& level01, const std::string& level02, int score) {
    engine::Log::Debug(Tag, " FinishLevel level01: ", level01, " ,level02: ", level02, ",score: ", score);
    for (auto& a : analyticsList_) a->FinishLevel(level01, level02);
}

// Sends the package name without its dots: "com.example.game" becomes "comexamplegame".
void AnalyticsManager::OnAdRecommendEvent(const std::string& eventName, const std::string& packageName) {
    std::string value;
    for (char c : packageName)
        if (c != '.') value += c;
    for (auto& a : analyticsList_) a->OnRecommendEvent(eventName, value);
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    for (auto& a : analyticsList_) paused ? a->OnPause() : a->OnResume();
}

// The first back-end with this mode, or null. The manager keeps ownership, so the pointer must not
// outlive it.
AnalyticsAbstract* AnalyticsManager::Backend(Mode mode) const {
    for (auto& a : analyticsList_)
        if (a->GetMode() == mode) return a.get();
    return nullptr;
}

// ---- the log back-end ----

void LogAnalytics::StartLevel(const std::string& a, const std::string& b) { engine::Log::Info("[Analytics] level_start ", a, " ", b); }
void LogAnalytics::FinishLevel(const std::string& a, const std::string& b) {
    engine::Log::Info("[Analytics] level_complete ", a, " ", b);
}
void LogAnalytics::FailLevel(const std::string& a, const std::string& b) { engine::Log::Info("[Analytics] level_fail ", a, " ", b); }
void LogAnalytics::OnEvent(const std::string& name) { engine::Log::Info("[Analytics] ", name); }
void LogAnalytics::OnEvent(const std::string& name, float value) { engine::Log::Info("[Analytics] ", name, " value=", value); }
// Each pair brings its own leading space, so an empty map adds nothing. The map is sorted by key:
// b=2 and a=1 are written as " a=1 b=2".
void LogAnalytics::OnEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    std::string s;
    for (auto& [k, v] : values) s += " " + k + "=" + v;
    engine::Log::Info("[Analytics] ", name, s);
}
// The type is the network's name as given by its ToString, so a line reads like "ADBanner
// Loaded=adbase".
void LogAnalytics::OnAdEvent(const std::string& form, const std::string& action, const std::string& type) {
    engine::Log::Info("[Analytics] ", form, " ", action, "=", type);
}
void LogAnalytics::OnRecommendEvent(const std::string& name, const std::string& value) {
    engine::Log::Info("[Analytics] ", name, " ", value);
}
