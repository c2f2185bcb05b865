// The ad facade and the server adapter on the game's clock: pacing, rewards
// that need the whole video, load retries while the server is down, and no
// request before consent.
#include "services/AdSdk.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "services/AdLogicManager.h"
#include "services/ServicesFixture.h"
#include "services/selfad/PromoFixture.h"
#include "services/consent/ConsentManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"

using testing_support::ServicesTest;
using Event = AdBase::AdEvent;

namespace {

// Nothing is initialised here, so the false return is the caller's only signal to carry on. The
// callback belongs to an advertisement that was shown and must stay silent.
TEST(AdSdk, NoInterstitialIsShownSoTheCallerGoesOnAndTheCallbackNeverRuns) {
    LogCapture log;
    for (int gamesStarted : {0, 1, 5, 100}) {
        bool called = false;
        EXPECT_FALSE(AdSdk::ShowSmartInterstitial(gamesStarted, {"Level_1"}, [&] { called = true; })) << gamesStarted;
        EXPECT_FALSE(called) << gamesStarted;
    }
    EXPECT_TRUE(log.Has("[AdSdk] no interstitial available, games started: 5"));
}

// One member of a JSON object without its braces, to be joined between other members when a
// configuration is built.
const char* const kIds = R"("maxm_ids":"maxm_b=banner;maxm_f=interstitial;maxm_v=rewarded_video;maxm_open=app_open")";

// Each test runs real loads against a local server while the game's clock is advanced frame by
// frame. Times such as 60 seconds are therefore game time.
class AdSdkTest : public ServicesTest {
protected:
    // A server with every format and the given extra configuration groups.
    void StartWith(const std::string& adOpts, const std::string& fullOpts, double duration = 5) {
        ServeAds(duration);
        ServeConfig(std::string("{\"adm_provider\":\"maxm=1\",") + kIds + ",\"ad_opts\":\"" + adOpts +
                    "\",\"full_opts_extra\":\"" + fullOpts + "\"}");
        ASSERT_TRUE(server.Start());
        Connect(server.Url());
        // Recording starts before the services do, so the events of the very first load are
        // caught.
        RecordEvents();
        StartServices();
        // Either format will do, because a test may switch on only interstitials or only videos.
        ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady() || AdSdk::IsVideoReady(); }, 3));
    }
    // Shows through the paced gate; when shown, plays it to the end and waits for the next load.
    bool PacedShow(int times) {
        bool closed = false;
        bool shown = AdSdk::ShowSmartInterstitial(times, {}, [&] { closed = true; });
        if (!shown) return false;
        EXPECT_TRUE(FramesUntil([&] { return closed; }, 10)) << times;
        // The next advertisement must be loaded before returning. Otherwise the following refusal
        // could come from an empty slot and not from the pacing under test.
        EXPECT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 2)) << times;
        return true;
    }
};

TEST_F(AdSdkTest, CountModeShowsEveryThirdOccasion) {
    StartWith("full_on=1", "times=3;full_mode=0");
    std::vector<int> shown;
    for (int times = 0; times <= 9; ++times)
        if (PacedShow(times)) shown.push_back(times);
    // With times=3 the multiples of three pass, 0 included. Occasions 1 and 2 are refused although
    // an advertisement is ready.
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(TimesOf(Event::interstitial_closed).size(), 4u);
}

TEST_F(AdSdkTest, CoolDownModeRefusesUntilTheCoolDownHasPassedOnTheGamesClock) {
    StartWith("full_on=1", "cd=60;full_mode=1", 1);
    // The first show passes with no wait, as there is no earlier one to cool down from.
    ASSERT_TRUE(PacedShow(1));
    const double shownAt = TimesOf(Event::interstitial_opened).at(0);
    // The cool-down counts from the opening, not the closing. Playing and reloading have already
    // used part of it, so only the remainder up to 59.5 s is run.
    Frames(shownAt + 59.5 - Now());
    EXPECT_FALSE(AdSdk::ShowSmartInterstitial(2, {}, {})) << "59.5 s after the last one";
    Frames(shownAt + 60.0 - Now());
    EXPECT_TRUE(AdSdk::ShowSmartInterstitial(3, {}, {})) << "60 s after it";
}

TEST_F(AdSdkTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    StartWith("rewardedvideo_on=1", "", 5);
    struct Case {
        const char* what;
        double closeAfter;  // < 0: watched to the end
        bool paid;
    };
    // The early close comes first, so the second round also shows that an unpaid video does not
    // spoil the next one.
    for (const Case& c : {Case{"closed after 2 s of 5", 2, false}, Case{"watched to the end", -1, true}}) {
        ASSERT_TRUE(FramesUntil([] { return AdSdk::IsVideoReady(); }, 3)) << c.what;
        // A list and not a flag, so that a second answer for the same video would be noticed.
        std::vector<bool> answers;
        EXPECT_TRUE(AdSdk::ShowRewardedVideo([&](bool paid) { answers.push_back(paid); })) << c.what;
        if (c.closeAfter >= 0) {
            Frames(c.closeAfter);
            EXPECT_TRUE(AdLogicManager::Instance().CloseSelfAdDialog()) << "the back key closes it";
        }
        // Longer than the whole 5 s video. The full showing can finish, and the one closed early
        // has time to give a late answer if it were going to.
        Frames(7);
        EXPECT_EQ(answers, std::vector<bool>{c.paid}) << c.what;
    }
    // Nothing loaded at all: told false at once.
    Reset();
    std::vector<bool> answers;
    AdSdk::Init(nullptr, {}, true);
    EXPECT_FALSE(AdSdk::ShowRewardedVideo([&](bool paid) { answers.push_back(paid); }));
    EXPECT_TRUE(answers.empty()) << "none shown: the callback is never called";
}

TEST_F(AdSdkTest, LoadsRetryWithGrowingIntervalsWhileTheServerIsDownAndStopAfterTheLastTry) {
    // The packaged table: five tries, ten seconds apart at first.
    ASSERT_TRUE(server.Start());
    // The server is started only to obtain an address, then stopped, so the game connects to a
    // place where nothing answers.
    const std::string url = server.Url();
    server.Stop();
    Connect(url);
    RecordEvents();
    StartServices();
    // The four pauses add up to 10 + 20 + 60 + 240 = 330 s, so 400 s leaves room for the failures
    // themselves.
    ASSERT_TRUE(FramesUntil([&] { return TimesOf(Event::interstitial_failed).size() == 5; }, 400));
    // Well past the longest pause of 240 s, so a sixth try would have shown up by now.
    Frames(600);
    auto requests = TimesOf(Event::interstitial_request);
    auto failures = TimesOf(Event::interstitial_failed);
    ASSERT_EQ(requests.size(), 5u) << "the fifth failure schedules nothing";
    const double want[] = {10, 20, 60, 240};
    // Measured from each failure to the next request, so the time a failed connection takes is not
    // part of the interval.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(requests[i + 1] - failures[i], want[i], 0.05) << i;
    EXPECT_TRUE(TimesOf(Event::banner_request).empty()) << "the packaged table has banners off";
    EXPECT_FALSE(AdSdk::ShowInterstitial({}, {}));
}

TEST_F(AdSdkTest, AServerThatComesBackServesTheNextRetry) {
    ServeAds();
    ASSERT_TRUE(server.Start());
    // Kept so that the server can return on the same port. The game goes on using the address it
    // was given at the start.
    const int port = server.Port();
    server.Stop();
    Connect(server.Url());
    RecordEvents();
    StartServices();
    ASSERT_TRUE(FramesUntil([&] { return TimesOf(Event::interstitial_failed).size() == 2; }, 60));
    ASSERT_TRUE(server.Start(port));
    // The third try comes 20 s after the second failure, so 30 s is enough. The failure count
    // below stays at 2 because that try succeeds.
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 30));
    EXPECT_EQ(TimesOf(Event::interstitial_failed).size(), 2u);
    bool closed = false;
    EXPECT_TRUE(AdSdk::ShowInterstitial({}, [&] { closed = true; }));
    EXPECT_TRUE(FramesUntil([&] { return closed; }, 10));
}

TEST_F(AdSdkTest, NoAdvertisementIsRequestedBeforeTheConsentAnswer) {
    ServeAds();
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    // A stored region for which consent has to be asked. The presenter below only counts the
    // question and leaves it open.
    engine::PlayerPrefs::SetString(ConsentManager::REGION_KEY, "DE");
    int asked = 0;
    ConsentManager::presenter = [&] { ++asked; };
    StartServices();
    // Longer than the ten seconds after which the packaged table steps in, so a start held up only
    // by the configuration would have gone ahead by now.
    Frames(15);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(server.Status()["adRequests"], 0);
    EXPECT_FALSE(AdSdk::IsInited());
    ConsentManager::Instance().Answer(false);
    // A refusal is stored as ten zeros, one for each purpose. Advertisements still load
    // afterwards, since it is the answer that releases them and not a yes.
    EXPECT_EQ(engine::PlayerPrefs::GetString("IABTCF_PurposeConsents", ""), "0000000000");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), 1);
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 5));
    EXPECT_GT(server.Status()["adRequests"].get<int>(), 0);
    // Answered once: the next start asks nothing.
    AdLogicManager::ResetServices();
    engine::Engine::Reset();
    Connect(server.Url());
    // The stored preferences are left alone, so the earlier answer is still there. The counter and
    // the presenter are set anew for the second start.
    asked = 0;
    ConsentManager::presenter = [&] { ++asked; };
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInited(); }, 12)) << "the packaged table after ten seconds";
    EXPECT_EQ(asked, 0);
}

TEST_F(AdSdkTest, TheBackKeyClosesAnAdvertisementOnScreenBeforeAnyExitPrompt) {
    // A 30 s advertisement stays on screen until the back key closes it, so it cannot end by
    // itself during the checks.
    StartWith("full_on=1", "times=1", 30);
    bool closed = false;
    ASSERT_TRUE(AdSdk::ShowInterstitial({}, [&] { closed = true; }));
    ASSERT_TRUE(AdSdk::IsShowingAd());
    EXPECT_FALSE(AdLogicManager::Instance().CanShowQuit());
    EXPECT_TRUE(AdLogicManager::Instance().CloseSelfAdDialog());
    // The close callback is awaited over a few frames and not expected inside the call.
    Frames(0.1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(AdSdk::IsShowingAd());
    EXPECT_TRUE(AdLogicManager::Instance().CanShowQuit());
    EXPECT_FALSE(AdLogicManager::Instance().CloseSelfAdDialog()) << "nothing left to close: the exit prompt may come";
}

TEST_F(AdSdkTest, ANetworkNamedForAdBreaksShowsTheOverlayForASecondBeforeItsAdvertisement) {
    // The overlay is made under the services' canvas from its template, on first need.
    engine::Node canvas("Canvas");
    auto made = std::make_shared<int>(0);  // the template outlives the test
    engine::Resources::RegisterTemplate("Prefabs/KivAdBreak", [made] {
        ++*made;
        return std::make_unique<engine::Node>("KivAdBreak");
    });
    AdLogicManager::Instance().SetCanvas(&canvas);
    ServeAds(3);
    // The ad_break group names the same network as adm_provider, which is what puts the overlay
    // ahead of its advertisements.
    ServeConfig(std::string("{\"adm_provider\":\"maxm=1\",\"ad_break\":\"maxm=1\",") + kIds +
                ",\"ad_opts\":\"full_on=1\",\"full_opts_extra\":\"times=1\"}");
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    RecordEvents();
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 3));
    ASSERT_TRUE(AdSdk::ShowInterstitial(std::vector<std::string>{}, {}));
    engine::Node* overlay = canvas.FindByName("KivAdBreak");
    ASSERT_NE(overlay, nullptr);
    // No frame has run since the show call, so this is also the moment of the request.
    const double asked = Now();
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_EQ(canvas.ChildAt(canvas.ChildCount() - 1), overlay) << "in front of everything";
    EXPECT_TRUE(TimesOf(Event::interstitial_opened).empty()) << "the advertisement waits";
    ASSERT_TRUE(FramesUntil([&] { return !TimesOf(Event::interstitial_opened).empty(); }, 2));
    EXPECT_NEAR(TimesOf(Event::interstitial_opened)[0] - asked, 1.0, 0.05);
    EXPECT_FALSE(overlay->ActiveSelf()) << "gone once the advertisement is up";
    // The next one reuses it.
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 10));
    ASSERT_TRUE(AdSdk::ShowInterstitial(std::vector<std::string>{}, {}));
    EXPECT_TRUE(overlay->ActiveSelf());
    // The template has run once for two showings, so the second used the same node.
    EXPECT_EQ(*made, 1);
    // The canvas is a local that is destroyed when the test body ends, before the fixture's
    // tear-down. The services were given a pointer to it and must be dropped first.
    Reset();
}

class AdSdkPromoTest : public testing_support::PromoTest {};

TEST_F(AdSdkPromoTest, TheGiftIconCampaignsTakeTurnsInTheConfiguredOrder) {
    ServeCampaigns({"a", "b"});
    ServeSelfPromotion();  // ids b/a
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(StartAndSettle());
    std::string order;
    // Each call moves on to the next campaign, so asking again just to look would skip one.
    for (int i = 0; i < 3; ++i) order += AdSdk::GetRecommendCampaign()->id;
    // The configured ids b/a set the order, not the campaign list a, b. The third call wraps round
    // to b.
    EXPECT_EQ(order, "bab");
}

}  // namespace
