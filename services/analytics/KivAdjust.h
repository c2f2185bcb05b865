// Attribution: the milestone events and the advertising revenue an
// attribution service is told about. Here the studio's own services server
// takes that service's place: each report joins the analytics queue (so it
// survives time offline and a killed game) as an "attribution" or an
// "ad_revenue" event; without a server it is only logged.
#pragma once

#include <string>

#include "services/util/Messenger.h"

// The attribution tokens, fixed when the app is built.
struct KivAdjustKey {
    static constexpr const char* app_id = "sp1d3rs0l1ta";
    static constexpr const char* banner_tap = "bn7tap";
    static constexpr const char* interstitial_tap = "in7tap";
    static constexpr const char* video_tap = "vd7tap";
    static constexpr const char* first_game_complete = "fgc001";
    static constexpr const char* first_game_start = "fgs001";
    static constexpr const char* game_complete_10 = "gc0010";
    static constexpr const char* game_complete_100 = "gc0100";
    static constexpr const char* game_complete_20 = "gc0020";
    static constexpr const char* game_complete_3 = "gc0003";
    static constexpr const char* game_complete_5 = "gc0005";
    static constexpr const char* game_complete_50 = "gc0050";
    static constexpr const char* playgame_20minute = "pg20mn";
};

class KivAdjust {
public:
    static constexpr const char* Tag = "[Kiv.Adjust]";
    static constexpr const char* ATTRIBUTION_EVENT = "attribution";
    static constexpr const char* REVENUE_EVENT = "ad_revenue";
    static constexpr const char* REVENUE_SOURCE = "applovin_max_sdk";

    // Once: listens for advertisement clicks.
    static void Init(float delay);
    static void TrackEvent(const std::string& eventToken);
    static void TrackImpressionDataMax(double revenue, const std::string& adNetwork, const std::string& adUnit,
                                       const std::string& placement);
    static void Reset();  // forgets the listeners (a restart)

private:
    static services::Messenger::Id& Listener();
};
