#include "services/AdSdk.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

TEST(AdSdk, NoInterstitialIsShownSoTheCallerGoesOnAndTheCallbackNeverRuns) {
    LogCapture log;
    for (int gamesStarted : {0, 1, 5, 100}) {
        bool called = false;
        EXPECT_FALSE(AdSdk::ShowSmartInterstitial(gamesStarted, {"Level_1"}, [&] { called = true; })) << gamesStarted;
        EXPECT_FALSE(called) << gamesStarted;
    }
    EXPECT_TRUE(log.Has("[AdSdk] no interstitial available, games started: 5"));
}

}  // namespace
