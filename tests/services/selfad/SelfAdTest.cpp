// The campaign registry against a spider-services the test starts:
// campaigns from the server's description, pictures downloaded once and
// reused by the next run, malformed descriptions refused.
#include "services/selfad/SelfAd.h"

#include <fstream>

#include "services/selfad/PromoFixture.h"

using testing_support::Campaigns;
using testing_support::PromoTest;
using testing_support::TinyPng;

namespace {

// Follows campaigns from their JSON description to the choice of what to show. The first test goes
// the whole way over a local server and then launches again on the same data folder. The others
// hand a description straight to OnFetchConfig and, where pictures matter, write them into the
// cache beforehand, so the loaded state does not depend on a download.
class SelfAdTest : public PromoTest {};

TEST_F(SelfAdTest, PicturesAreDownloadedOnceAndTheNextRunUsesTheCache) {
    ServeCampaigns({"a", "b"});
    ServeSelfPromotion();
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(StartAndSettle());
    EXPECT_EQ(SelfAd::Instance().Campaigns().size(), 2u);
    EXPECT_TRUE(SelfAd::Instance().InterstitialReady(true));
    // Two campaigns with a portrait, a landscape and an icon picture each make six files.
    EXPECT_EQ(AssetDownloader::Instance().FilesDownloaded(), 6);
    EXPECT_EQ(ContentRequests(), 6);
    EXPECT_EQ(CachedFiles().size(), 6u) << "named by the MD5 key of the address, in the data folder";
    // A restart of the game on the same data folder: nothing is fetched again.
    AdLogicManager::ResetServices();
    engine::Engine::Reset();
    ASSERT_TRUE(StartAndSettle());
    EXPECT_EQ(SelfAd::Instance().Campaigns().size(), 2u);
    EXPECT_TRUE(SelfAd::Instance().InterstitialReady(false));
    // This count starts afresh with the launch, while the server's count runs on over both
    // launches and therefore stays at 6.
    EXPECT_EQ(AssetDownloader::Instance().FilesDownloaded(), 0);
    EXPECT_EQ(ContentRequests(), 6) << "the cached pictures are used as they are";
    EXPECT_EQ(server.Status()["campaignRequests"], 2) << "the description itself is read at every start";
}

TEST_F(SelfAdTest, MalformedCampaignAnswersAreRefusedAndNothingIsFetched) {
    struct Case {
        const char* what;
        const char* body;
        size_t campaigns;
    };
    // A fault in the structure, the link or the id costs the campaign, so 0 remain; a bad picture
    // name costs only that picture, so its campaign still counts as 1.
    const Case cases[] = {
        {"not JSON", "{\"app\": [", 0},
        {"not an object", "[1, 2]", 0},
        {"apps not a list", R"({"app": {"id": "a"}})", 0},
        {"icons not texts", R"({"icon": [1], "app": []})", 0},
        {"a path in a picture name", R"({"app": [{"id": "a", "url": "https://example.org/a", "portrait_pic": ["../../etc/passwd"]}]})", 1},
        {"a folder in a picture name", R"({"app": [{"id": "a", "url": "https://example.org/a", "portrait_pic": ["x/y.png"]}]})", 1},
        {"a link that is not a web page", R"({"app": [{"id": "a", "url": "file:///etc/passwd"}]})", 0},
        {"a link that is an option", R"({"app": [{"id": "a", "url": "--help"}]})", 0},
        {"no id", R"({"app": [{"url": "https://example.org/a"}]})", 0},
        {"the game itself", R"({"app": [{"id": "org.spider.solitaire", "url": "https://example.org/a"}]})", 0},
    };
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    for (const Case& c : cases) {
        // A fresh registry per case, so that no campaign of the previous description is counted
        // again.
        SelfAd::ResetInstance();
        SelfAd::Instance().Init("/nothing-here", "", "");  // the description is handed over below
        // Lets the registry's own request for its description finish first, so its outcome cannot
        // mix with the body handed over next.
        Settle();
        Frames(0.1);
        SelfAd::Instance().OnFetchConfig(c.body);
        Frames(0.1);
        EXPECT_EQ(SelfAd::Instance().Campaigns().size(), c.campaigns) << c.what;
        for (auto& campaign : SelfAd::Instance().Campaigns())
            EXPECT_TRUE(campaign->assetsPortrait.empty()) << c.what << ": the bad entry was skipped";
        EXPECT_FALSE(SelfAd::Instance().InterstitialReady(true)) << c.what;
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_EQ(server.Status()["contentRequests"], 0);
}

TEST_F(SelfAdTest, EntriesSplitIntoFilePriorityAndPackage) {
    // Pictures already cached count as loaded at once, with no server.
    SelfAd::Instance().Init("/v1/campaigns", "/i/", "/p/");
    for (const char* url : {"/p/a.png", "/i/a-i.png", "/i/plain.png"}) {
        // The temporary stream closes at the end of the statement, so the picture is complete on
        // disk before the description is read.
        std::ofstream(AssetDownloader::Instance().CachePath(url), std::ios::binary) << TinyPng();
    }
    // An entry reads file, priority, package, the last two optional. "a-i.png,7,a" becomes
    // priority 7 for campaign a, while plain.png names no package and own.png names the game, so
    // neither goes to a.
    ASSERT_TRUE(SelfAd::Instance().OnFetchConfig(
        R"({"icon": ["a-i.png,7,a", "plain.png", "own.png,1,org.spider.solitaire"],
            "app": [{"id": "a", "url": "https://example.org/a", "portrait_pic": ["a.png,3"], "lanscape_pic": ["a-l.png"]}]})"));
    auto& list = SelfAd::Instance().Campaigns();
    ASSERT_EQ(list.size(), 1u);
    const SelfAdCampaign& a = *list[0];
    ASSERT_EQ(a.assetsIcon.size(), 1u) << "the icons of package a only";
    EXPECT_EQ(a.assetsIcon[0]->priority, 7);
    EXPECT_EQ(a.assetsIcon[0]->id, "a");
    ASSERT_EQ(a.assetsPortrait.size(), 1u);
    EXPECT_EQ(a.assetsPortrait[0]->priority, 3);
    EXPECT_TRUE(a.assetsPortrait[0]->isLoaded);
    EXPECT_EQ(a.assetsPortrait[0]->assetUrl, AssetDownloader::Instance().CachePath("/p/a.png"));
    EXPECT_EQ(a.assetsLandscape[0]->priority, 1) << "no priority given";
    // a-l.png was not put in the cache, so it is listed as an asset but not as loaded.
    EXPECT_FALSE(a.assetsLandscape[0]->isLoaded);
}

TEST_F(SelfAdTest, CampaignsTakeTurnsAndTheGiftIconNeedsAnIcon) {
    SelfAd::Instance().Init("/v1/campaigns", "/i/", "/p/");
    // a, b and c have portrait pictures; only b and c have icons.
    for (const char* url : {"/p/a.png", "/p/b.png", "/p/c.png", "/i/b.png", "/i/c.png"})
        std::ofstream(AssetDownloader::Instance().CachePath(url), std::ios::binary) << TinyPng();
    ASSERT_TRUE(SelfAd::Instance().OnFetchConfig(
        R"({"icon": ["b.png,1,b", "c.png,1,c"], "app": [
            {"id": "a", "url": "https://example.org/a", "portrait_pic": ["a.png"]},
            {"id": "b", "url": "https://example.org/b", "portrait_pic": ["b.png"]},
            {"id": "c", "url": "https://example.org/c", "portrait_pic": ["c.png"]}]})"));
    std::string order;
    // Each call gives the next campaign that has a loaded portrait picture, and a full round of
    // three brings a to the front again.
    for (int i = 0; i < 3; ++i) order += SelfAd::Instance().GetInterstitial(true)->id;
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(SelfAd::Instance().Campaigns()[0]->id, "a") << "three turns leave the list as it was";
    EXPECT_EQ(SelfAd::Instance().GetInterstitial(false), nullptr) << "no landscape picture anywhere";
    std::shared_ptr<SelfAdCampaign> found;
    // Campaign a could be shown as an interstitial above, yet is refused here: the lookup by id
    // asks for an icon as well.
    EXPECT_FALSE(SelfAd::Instance().TryGetAdCampaign("a", true, found)) << "no icon";
    EXPECT_TRUE(SelfAd::Instance().TryGetAdCampaign("b", true, found));
    EXPECT_EQ(found->id, "b");
}

}  // namespace
