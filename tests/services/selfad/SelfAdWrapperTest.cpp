// The self-promotion adapter in the facade's interstitial choice: its view,
// its close reported, a click opening the campaign's page.
#include "services/selfad/SelfAdWrapper.h"

#include "services/selfad/PromoFixture.h"

using testing_support::Campaigns;
using testing_support::PromoTest;
using testing_support::TinyPng;

namespace {

class SelfAdWrapperTest : public PromoTest {};

TEST_F(SelfAdWrapperTest, ASelfPromotionInterstitialTakesPartInTheChoiceAndReportsItsClose) {
    ServeCampaigns({"a"});
    ServeSelfPromotion();
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(StartAndSettle());
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 2));
    std::vector<std::string> opened;
    SelfAd::Instance().linkOpener = [&](const std::string& url) { opened.push_back(url); };
    bool closed = false;
    ASSERT_TRUE(AdSdk::ShowInterstitial(std::vector<std::string>{}, [&] { closed = true; }));
    EXPECT_TRUE(UIManager::Instance().IsShown(SelfAdWrapper::VIEW));
    EXPECT_FALSE(AdLogicManager::Instance().CanShowQuit()) << "the back key closes it first";
    EXPECT_TRUE(AdLogicManager::Instance().CloseSelfAdDialog());
    Frames(0.1);
    EXPECT_TRUE(closed);
    // A click reports and opens the campaign's page, as one argument.
    SelfAdWrapper::OnAdClick("AD_RECOMMEND_INTERSTITIAL", SelfAd::Instance().Campaigns()[0].get());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});
    // Switched off by the game: the adapter shows nothing and its caller goes on.
    AdSdk::checkShowSelfAdCallback = [] { return false; };
    closed = false;
    UIManager::Instance().TakeRequested();
    EXPECT_TRUE(AdSdk::ShowInterstitial(std::vector<std::string>{}, [&] { closed = true; }));
    Frames(0.1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(UIManager::Instance().TakeRequested().empty());
}

}  // namespace
