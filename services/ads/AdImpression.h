// One advertisement shown, with what the network says it earned: broadcast
// by an adapter on the services' messenger as (unit id, impression), and
// turned into revenue reports by the game's analytics.
#pragma once

#include <string>

struct AdImpression {
    static constexpr const char* MESSAGE_PAID = "Msg_AdAdMax_OnPaidEvent";

    double revenue = 0;       // in USD
    std::string networkName;  // the network that filled it
    std::string adFormat;     // "BANNER", "INTER", "REWARDED", "REWARDED_INTER", "APPOPEN"
    std::string placement;    // the advertisement's own id
};
