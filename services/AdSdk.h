// Advertising facade seen by the game. No advertising network is reachable
// from this build, so nothing is ever shown and callers continue at once.
// Stateless.
#pragma once

#include <functional>
#include <string>
#include <vector>

class AdSdk {
public:
    // True when an interstitial is shown (the callback then runs when it
    // closes); false when none is shown and the caller must go on itself.
    static bool ShowSmartInterstitial(int gamesStarted, const std::vector<std::string>& exclusions,
                                      std::function<void()> callback);
    static void SetOrientation(bool landscape, bool hideBanner, bool forceReqAd, float delaySeconds);
};
