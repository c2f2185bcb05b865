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
    // Rewarded video: none is ever ready here, so a screen that offers one
    // says so instead. The callback runs when a shown video has closed,
    // whatever its result; it never runs when nothing was shown.
    static bool IsVideoReady();
    static bool ShowRewardedVideo(std::function<void(bool rewarded)> callback);
};
