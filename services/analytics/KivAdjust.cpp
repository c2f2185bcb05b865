/*
 * Reports advertisement clicks, milestone tokens and advertising revenue as JSON events through
 * ServerAnalytics::Record. Init registers one listener with the Messenger, which maps a click to
 * its token and passes it to TrackEvent; the two Track methods can also be called directly. Both
 * look up the server back-end for each report, so AnalyticsManager has to be ready before a report
 * can be queued. The listener's id lives in the World, where Init and Reset share it.
 */
#include "services/analytics/KivAdjust.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/AdSdk.h"
#include "services/ads/AdBase.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/ServerAnalytics.h"

namespace {
// The server's queue when the game has a server; none otherwise.
ServerAnalytics* Queue() {
    // Until the back-ends are started a report is only logged: it does not enter the
    // AnalyticsManager's own waiting list.
    if (!AnalyticsManager::Instance().isReady()) return nullptr;
    return dynamic_cast<ServerAnalytics*>(AnalyticsManager::Instance().Backend(AnalyticsAbstract::Mode::Server));
}
}  // namespace

namespace {
struct Listening {
    static constexpr engine::World::Place kWorldPlace{"KivAdjust", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 15};
    // Zero means that no listener is registered; Init and Reset both test for it.
    services::Messenger::Id id = 0;
};
}  // namespace

services::Messenger::Id& KivAdjust::Listener() { return engine::World::Get<Listening>().id; }

void KivAdjust::Init(float) {
    // A second listener would report each click twice.
    if (Listener()) return;
    engine::Log::Debug(Tag, " start, app ", KivAdjustKey::app_id);
    Listener() = services::Messenger::AddListener<AdBase*, AdBase::AdEvent>(
        AdSdk::MESSAGE_ADSDK_EVENT, [](AdBase*, AdBase::AdEvent e) {
            if (e == AdBase::AdEvent::banner_click) TrackEvent(KivAdjustKey::banner_tap);
            else if (e == AdBase::AdEvent::interstitial_click) TrackEvent(KivAdjustKey::interstitial_tap);
            else if (e == AdBase::AdEvent::rewardvideo_click) TrackEvent(KivAdjustKey::video_tap);
        });
}

void KivAdjust::Reset() {
    // Asked at tear-down too: nothing to build for it.
    Listening* l = engine::World::Find<Listening>();
    if (!l) return;
    if (l->id) services::Messenger::RemoveListener(AdSdk::MESSAGE_ADSDK_EVENT, l->id);
    // Back to zero, so that a later Init registers again.
    l->id = 0;
}

void KivAdjust::TrackEvent(const std::string& eventToken) {
    if (eventToken.empty()) {
        engine::Log::Error(Tag, " trackEvent error! eventName is empty.");
        return;
    }
    engine::Log::Debug(Tag, " trackEvent: ", eventToken);
    if (ServerAnalytics* q = Queue()) q->Record(ATTRIBUTION_EVENT, nlohmann::json{{"token", eventToken}}.dump());
}

void KivAdjust::TrackImpressionDataMax(double revenue, const std::string& adNetwork, const std::string& adUnit,
                                       const std::string& placement) {
    engine::Log::Debug(Tag, " trackAdRevenue: ", revenue, ",adNetwork:", adNetwork, ",adUnit:", adUnit,
                       ",placement:", placement);
    // Zero revenue passes; NaN, infinity and negative amounts appear in the log line above but are
    // not queued. JSON has no form for the first two.
    if (!std::isfinite(revenue) || revenue < 0) return;
    if (ServerAnalytics* q = Queue())
        q->Record(REVENUE_EVENT, nlohmann::json{{"source", REVENUE_SOURCE},
                                                {"revenue", revenue},
                                                {"currency", "USD"},
                                                {"network", adNetwork},
                                                {"unit", adUnit},
                                                {"placement", placement}}
                                     .dump());
}
