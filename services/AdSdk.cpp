#include "services/AdSdk.h"

#include "engine/core/Log.h"

bool AdSdk::ShowSmartInterstitial(int gamesStarted, const std::vector<std::string>&, std::function<void()>) {
    engine::Log::Debug("[AdSdk] no interstitial available, games started: ", gamesStarted);
    return false;
}

void AdSdk::SetOrientation(bool landscape, bool, bool, float) {
    engine::Log::Debug("[AdSdk] orientation landscape: ", landscape ? "true" : "false");
}

bool AdSdk::IsVideoReady() { return false; }

bool AdSdk::ShowRewardedVideo(std::function<void(bool)>) {
    engine::Log::Debug("[AdSdk] no rewarded video available");
    return false;
}
