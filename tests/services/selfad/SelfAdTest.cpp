// Self-promotion against a spider-services the test starts: campaigns from
// the server's description, pictures downloaded once and reused by the next
// run, damaged and malformed answers refused, and the exit prompt choosing
// the campaign dialog or the plain quit window.
#include "services/selfad/SelfAd.h"

#include <filesystem>
#include <fstream>

#include "present/core/UIManager.h"
#include "services/ServicesFixture.h"
#include "services/selfad/AssetDownloader.h"
#include "services/selfad/PromoContent.h"
#include "services/selfad/SelfAdWrapper.h"

using testing_support::Campaigns;
using testing_support::ServicesTest;
using testing_support::TinyPng;

namespace {

class SelfAdTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        UIManager::ResetInstance();
    }
    void TearDown() override {
        UIManager::ResetInstance();
        ServicesTest::TearDown();
    }
    // The server's content: the campaigns of `ids` with all their pictures.
    void ServeCampaigns(std::initializer_list<const char*> ids) {
        server.Content().Write("campaigns.json", Campaigns(ids));
        for (const char* id : ids)
            for (const char* kind : {"-p.png", "-l.png", "-i.png"}) server.Content().Write(std::string(id) + kind, TinyPng());
    }
    void ServeSelfPromotion() {
        ServeConfig(R"({"adm_provider":"own=1","ad_opts":"full_on=1","recommend_ads":"exe=1;ids=b/a"})");
    }
    // A start of the game's services, until the campaigns and their pictures are settled.
    bool StartAndSettle() {
        Connect(server.Url());
        StartServices();
        return FramesUntil([] { return SelfAd::Instance().IsInit() && AssetDownloader::Instance().Idle(); }, 30);
    }
    int ContentRequests() { return server.Status()["contentRequests"].get<int>(); }
    std::vector<std::string> CachedFiles() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(gameDir.path)) {
            const std::string n = e.path().filename().string();
            if (n.size() == 32 && n.find_first_not_of("0123456789abcdef") == std::string::npos) names.push_back(n);
        }
        return names;
    }
};

TEST_F(SelfAdTest, PicturesAreDownloadedOnceAndTheNextRunUsesTheCache) {
    ServeCampaigns({"a", "b"});
    ServeSelfPromotion();
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(StartAndSettle());
    EXPECT_EQ(SelfAd::Instance().Campaigns().size(), 2u);
    EXPECT_TRUE(SelfAd::Instance().InterstitialReady(true));
    EXPECT_EQ(AssetDownloader::Instance().FilesDownloaded(), 6);
    EXPECT_EQ(ContentRequests(), 6);
    EXPECT_EQ(CachedFiles().size(), 6u) << "named by the MD5 key of the address, in the data folder";
    // A restart of the game on the same data folder: nothing is fetched again.
    AdLogicManager::ResetServices();
    engine::Engine::Reset();
    ASSERT_TRUE(StartAndSettle());
    EXPECT_EQ(SelfAd::Instance().Campaigns().size(), 2u);
    EXPECT_TRUE(SelfAd::Instance().InterstitialReady(false));
    EXPECT_EQ(AssetDownloader::Instance().FilesDownloaded(), 0);
    EXPECT_EQ(ContentRequests(), 6) << "the cached pictures are used as they are";
    EXPECT_EQ(server.Status()["campaignRequests"], 2) << "the description itself is read at every start";
}

TEST_F(SelfAdTest, ADamagedOrCutPictureIsNeverUsed) {
    ServeCampaigns({"a"});
    ServeSelfPromotion();
    const std::string whole = TinyPng();
    struct Case {
        const char* what;
        std::string served;  // the portrait picture's bytes
        bool loaded;
    };
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() - 10), false},
        {"not a picture", "<html>error</html>", false},
        {"larger than any picture may be", std::string(AssetDownloader::MAX_FILE_BYTES + 1, 'x'), false},
        {"whole", whole, true},
    };
    ASSERT_TRUE(server.Start());
    for (const Case& c : cases) {
        server.Content().Write("a-p.png", c.served);
        AdLogicManager::ResetServices();
        engine::Engine::Reset();
        ASSERT_TRUE(StartAndSettle()) << c.what;
        ASSERT_EQ(SelfAd::Instance().Campaigns().size(), 1u) << c.what;
        EXPECT_EQ(SelfAd::Instance().Campaigns()[0]->IsPortraitLoaded(), c.loaded) << c.what;
        const std::string path = AssetDownloader::Instance().CachePath("/v1/content/a-p.png");
        EXPECT_EQ(std::filesystem::exists(path), c.loaded) << c.what;
        for (auto& e : std::filesystem::directory_iterator(gameDir.path))
            EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << c.what << ": no leftover";
    }
    // A cached file damaged since it was written is dropped and fetched again.
    const std::string path = AssetDownloader::Instance().CachePath("/v1/content/a-p.png");
    std::filesystem::resize_file(path, 20);
    EXPECT_EQ(AssetDownloader::Instance().GetCachedAssetFilePath("/v1/content/a-p.png"), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SelfAdTest, MalformedCampaignAnswersAreRefusedAndNothingIsFetched) {
    struct Case {
        const char* what;
        const char* body;
        size_t campaigns;
    };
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
        SelfAd::ResetInstance();
        SelfAd::Instance().Init("/nothing-here", "", "");  // the description is handed over below
        Settle();
        Frames(0.1);
        SelfAd::Instance().OnFetchConfig(c.body);
        Frames(0.1);
        EXPECT_EQ(SelfAd::Instance().Campaigns().size(), c.campaigns) << c.what;
        for (auto& campaign : SelfAd::Instance().Campaigns())
            EXPECT_TRUE(campaign->assetsPortrait.empty()) << c.what << ": the bad entry was skipped";
        EXPECT_FALSE(SelfAd::Instance().InterstitialReady(true)) << c.what;
    }
    EXPECT_EQ(server.Status()["contentRequests"], 0);
}

TEST_F(SelfAdTest, EntriesSplitIntoFilePriorityAndPackage) {
    // Pictures already cached count as loaded at once, with no server.
    SelfAd::Instance().Init("/v1/campaigns", "/i/", "/p/");
    for (const char* url : {"/p/a.png", "/i/a-i.png", "/i/plain.png"}) {
        std::ofstream(AssetDownloader::Instance().CachePath(url), std::ios::binary) << TinyPng();
    }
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
    for (int i = 0; i < 3; ++i) order += SelfAd::Instance().GetInterstitial(true)->id;
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(SelfAd::Instance().Campaigns()[0]->id, "a") << "three turns leave the list as it was";
    EXPECT_EQ(SelfAd::Instance().GetInterstitial(false), nullptr) << "no landscape picture anywhere";
    std::shared_ptr<SelfAdCampaign> found;
    EXPECT_FALSE(SelfAd::Instance().TryGetAdCampaign("a", true, found)) << "no icon";
    EXPECT_TRUE(SelfAd::Instance().TryGetAdCampaign("b", true, found));
    EXPECT_EQ(found->id, "b");
}

TEST_F(SelfAdTest, TwoRequestsForOneAddressShareOneDownload) {
    server.Content().Write("x.png", TinyPng());
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    std::vector<std::string> got;
    AssetDownloader& d = AssetDownloader::Instance();
    d.DownloadFile("/v1/content/x.png", 0, 1, [&](const std::string& p) { got.push_back("first " + p); });
    d.DownloadFile("/v1/content/x.png", 0, 1, [&](const std::string& p) { got.push_back("second " + p); });
    ASSERT_TRUE(FramesUntil([&] { return d.Idle(); }, 5));
    const std::string path = d.CachePath("/v1/content/x.png");
    EXPECT_EQ(got, (std::vector<std::string>{"first " + path, "second " + path}));
    EXPECT_EQ(server.Status()["contentRequests"], 1);
}

TEST_F(SelfAdTest, TheExitPromptShowsACampaignWhenOneIsReadyAndAllowed) {
    struct Case {
        const char* what;
        bool campaigns;
        bool landscape;  // the game allows self-promotion in portrait only
        const char* view;
    };
    const Case cases[] = {
        {"a campaign ready", true, false, "KivAdQuit"},
        {"no campaign", false, false, "KivQuitWindow"},
        {"self-promotion not allowed now", true, true, "KivQuitWindow"},
    };
    ASSERT_TRUE(server.Start());
    for (const Case& c : cases) {
        std::filesystem::remove(server.Content().File("campaigns.json"));
        if (c.campaigns) ServeCampaigns({"a"});
        ServeSelfPromotion();
        AdLogicManager::ResetServices();
        engine::Engine::Reset();
        UIManager::ResetInstance();
        ASSERT_TRUE(StartAndSettle()) << c.what;
        AdSdk::checkShowSelfAdCallback = [&] { return !c.landscape; };
        AdLogicManager& m = AdLogicManager::Instance();
        m.ShowQuit();
        EXPECT_EQ(UIManager::Instance().TakeRequested(), std::vector<std::string>{c.view}) << c.what;
        EXPECT_TRUE(m.IsQuitDialogActive()) << c.what;
        if (c.campaigns && !c.landscape) {
            const auto* data = std::any_cast<SelfAdViewData>(UIManager::Instance().LastData("KivAdQuit"));
            ASSERT_TRUE(data && data->campaign) << c.what;
            EXPECT_EQ(data->campaign->id, "a");
        }
        m.ShowQuit();
        EXPECT_FALSE(m.IsQuitDialogActive()) << c.what << ": asked again, it goes";
    }
}

TEST_F(SelfAdTest, ASelfPromotionInterstitialTakesPartInTheChoiceAndReportsItsClose) {
    ServeCampaigns({"a"});
    ServeSelfPromotion();
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(StartAndSettle());
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 2));
    std::vector<std::string> opened;
    KivSelfAdUtils::opener = [&](const std::string& url) { opened.push_back(url); };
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

TEST_F(SelfAdTest, TheGiftIconCampaignsTakeTurnsInTheConfiguredOrder) {
    ServeCampaigns({"a", "b"});
    ServeSelfPromotion();  // ids b/a
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(StartAndSettle());
    std::string order;
    for (int i = 0; i < 3; ++i) order += AdSdk::GetRecommendCampaign()->id;
    EXPECT_EQ(order, "bab");
}

}  // namespace
