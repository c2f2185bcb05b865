// The downloads of the self-promotion: one download for an address asked
// twice, and no cut, damaged or oversized file ever kept.
#include "services/selfad/AssetDownloader.h"

#include "services/selfad/PromoFixture.h"

using testing_support::Campaigns;
using testing_support::PromoTest;
using testing_support::TinyPng;

namespace {

// Exercises the picture cache through a real local server and the game's data folder. One test
// feeds damaged and good bytes through a whole launch and looks at both the campaign's state and
// the files on disk; the other calls the downloader directly. Files in the folder survive a reset
// of the services, so what one round keeps is visible to the next.
class AssetDownloaderTest : public PromoTest {};

TEST_F(AssetDownloaderTest, ADamagedOrCutPictureIsNeverUsed) {
    ServeCampaigns({"a"});
    ServeSelfPromotion();
    const std::string whole = TinyPng();
    struct Case {
        const char* what;
        std::string served;  // the portrait picture's bytes
        bool loaded;
    };
    // The whole picture must come last: once it is cached, a later launch would use that file and
    // not ask for the damaged bytes.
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
    // Works on the file the last case left behind. Asking for its path checks the content again,
    // answers with an empty path and deletes the file.
    std::filesystem::resize_file(path, 20);
    EXPECT_EQ(AssetDownloader::Instance().GetCachedAssetFilePath("/v1/content/a-p.png"), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AssetDownloaderTest, TwoRequestsForOneAddressShareOneDownload) {
    server.Content().Write("x.png", TinyPng());
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    std::vector<std::string> got;
    AssetDownloader& d = AssetDownloader::Instance();
    // Both requests are made before any frame runs, so the second meets the first still under way.
    // Each callback gets the same path, in the order of asking.
    d.DownloadFile("/v1/content/x.png", 0, 1, [&](const std::string& p) { got.push_back("first " + p); });
    d.DownloadFile("/v1/content/x.png", 0, 1, [&](const std::string& p) { got.push_back("second " + p); });
    ASSERT_TRUE(FramesUntil([&] { return d.Idle(); }, 5));
    const std::string path = d.CachePath("/v1/content/x.png");
    EXPECT_EQ(got, (std::vector<std::string>{"first " + path, "second " + path}));
    EXPECT_EQ(server.Status()["contentRequests"], 1);
}

}  // namespace
