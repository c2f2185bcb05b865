// House advertisements of the services server drawn with their pictures:
// answers checked before anything is fetched, pictures cached before the
// advertisement counts as loaded, an animation stepping through its frames.
#include "services/ads/AdServerAdapter.h"

#include "engine/scene/Image.h"
#include "services/ServicesFixture.h"
#include "services/selfad/AssetDownloader.h"
#include "services/selfad/PromoFixture.h"

using testing_support::ServicesTest;
using testing_support::TinyPng;
using Event = AdBase::AdEvent;

namespace {

TEST(AdServerAdapter, MalformedAnswersAreRefused) {
    struct Case {
        const char* body;
        bool ok;
    };
    // A picture or frame name must be a plain file name: no directory and no leading dot. Frames
    // must be a non-empty list in which every name passes, so one bad name refuses the whole
    // answer. A frame time has to be a number above zero, the id is required, and a duration of
    // 500 is over the limit.
    const Case cases[] = {
        {R"({"id": "i1", "duration": 5})", true},
        {R"({"id": "i1", "picture": "house-1.png", "duration": 5})", true},
        {R"({"id": "i1", "frames": ["f1.png", "f2.png"], "frame_seconds": 0.5, "duration": 5})", true},
        {R"({"id": "i1", "picture": "../secret.png", "duration": 5})", false},
        {R"({"id": "i1", "picture": "a/b.png", "duration": 5})", false},
        {R"({"id": "i1", "picture": ".hidden", "duration": 5})", false},
        {R"({"id": "i1", "picture": 7, "duration": 5})", false},
        {R"({"id": "i1", "frames": "f1.png", "duration": 5})", false},
        {R"({"id": "i1", "frames": [], "duration": 5})", false},
        {R"({"id": "i1", "frames": ["f1.png", "../f2.png"], "duration": 5})", false},
        {R"({"id": "i1", "frames": ["f1.png"], "frame_seconds": 0, "duration": 5})", false},
        {R"({"id": "i1", "frames": ["f1.png"], "frame_seconds": "fast", "duration": 5})", false},
        {R"({"id": "i1", "duration": 500})", false},
        {R"({"duration": 5})", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so no field of an accepted answer carries over into the next.
        AdServerAdapter::HouseAd ad;
        std::string error;
        EXPECT_EQ(AdServerAdapter::ParseAd(c.body, ad, error), c.ok) << c.body << " " << error;
    }
}

class AdServerAdapterTest : public ServicesTest {
protected:
    // Content and configuration are in place before the server starts, and the recorder listens
    // before the services do, so even the first load failure is seen. The configuration gives
    // interstitials a retry interval of 10, which the waiting limits of the tests build on.
    void Start(const std::string& adsJson) {
        server.Content().Write("ads.json", adsJson);
        ServeConfig(R"({"adm_provider":"maxm=1","maxm_ids":"maxm_f=interstitial","ad_opts":"full_on=1;retry_times=5;retry_interval=10","full_opts":"maxm_f=1"})");
        ASSERT_TRUE(server.Start());
        Connect(server.Url());
        RecordEvents();
        StartServices();
    }
    AdServerAdapter* Adapter() { return dynamic_cast<AdServerAdapter*>(AdSdk::Adapter("maxm")); }
    // Gives an empty string when the adapter, its view or the picture node is missing, so a
    // comparison fails with a readable message instead of following a null pointer.
    std::string PictureSprite() {
        engine::Node* view = Adapter() ? Adapter()->ShowingView() : nullptr;
        auto* pic = view ? dynamic_cast<engine::Image*>(view->FindByName("Picture")) : nullptr;
        return pic ? pic->sprite : "";
    }
};

TEST_F(AdServerAdapterTest, AnAnimationIsLoadedWithItsPicturesAndStepsThroughThem) {
    server.Content().Write("f1.png", TinyPng());
    server.Content().Write("f2.png", TinyPng());
    Start(R"({"interstitial": [{"id": "anim", "frames": ["f1.png", "f2.png"], "frame_seconds": 0.5, "duration": 3}]})");
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 5));
    // Readiness was awaited first, so a count of 2 at this point shows that the load did not
    // finish on the first frame alone.
    EXPECT_EQ(server.Status()["contentRequests"], 2) << "both frames fetched before the load counts";
    const std::string f1 = AssetDownloader::Instance().CachePath("/v1/content/f1.png");
    const std::string f2 = AssetDownloader::Instance().CachePath("/v1/content/f2.png");
    ASSERT_TRUE(AdSdk::ShowInterstitial(std::vector<std::string>{}, {}));
    // The checks fall 0.05 s past each change of picture, away from the border itself: at 0.05 the
    // first frame shows, at 0.55 the second, and at 1.05 the first again.
    Frames(0.05);
    EXPECT_EQ(PictureSprite(), "file:" + f1);
    Frames(0.5);
    EXPECT_EQ(PictureSprite(), "file:" + f2);
    Frames(0.5);
    EXPECT_EQ(PictureSprite(), "file:" + f1) << "the frames go round until the end";
    // The advertisement lasts 3 s and about 1 s has passed, so the limit of 5 leaves room to
    // spare.
    ASSERT_TRUE(FramesUntil([&] { return !TimesOf(Event::interstitial_closed).empty(); }, 5));
    // The next load of the same advertisement finds its pictures in the cache.
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 5));
    // Still the two requests of the first load, since the second one asked for no picture again.
    EXPECT_EQ(server.Status()["contentRequests"], 2);
}

TEST_F(AdServerAdapterTest, AnAdvertisementWhosePictureCannotBeFetchedIsNotLoaded) {
    Start(R"({"interstitial": [{"id": "i1", "picture": "missing.png", "duration": 3}]})");
    // The answer itself is well formed; the failure comes from the picture, which the server does
    // not have yet.
    ASSERT_TRUE(FramesUntil([&] { return !TimesOf(Event::interstitial_failed).empty(); }, 5));
    EXPECT_FALSE(AdSdk::IsInterstitialReady());
    // Served before the retry: the retry loads it.
    server.Content().Write("missing.png", TinyPng());
    // The limit has to be longer than the retry interval of 10 set in Start, or the wait would end
    // before the second attempt.
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 15));
    // Exactly one failure means the first retry succeeded, with no other failed attempt in
    // between.
    EXPECT_EQ(TimesOf(Event::interstitial_failed).size(), 1u);
}

TEST_F(AdServerAdapterTest, AMalformedAnswerIsALoadFailure) {
    Start(R"({"interstitial": [{"id": "i1", "picture": "../../prefs.sqlite", "duration": 3}]})");
    ASSERT_TRUE(FramesUntil([&] { return !TimesOf(Event::interstitial_failed).empty(); }, 5));
    EXPECT_FALSE(AdSdk::IsInterstitialReady());
    // The name is refused while the answer is being parsed, before a download could begin, so the
    // count stays at zero.
    EXPECT_EQ(server.Status()["contentRequests"], 0) << "nothing is fetched for it";
}

}  // namespace
