// Attribution and advertising revenue against a spider-services the test
// starts: a shown advertisement's revenue and the milestone and click
// tokens reach the server through the analytics queue and show in its status.
#include "services/analytics/KivAdjust.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "services/AdSdk.h"
#include "services/LogCapture.h"
#include "services/ServicesFixture.h"
#include "services/SolitaireAnalytics.h"

using testing_support::ServicesTest;

namespace {

// Each stored event's name and body, in the order received.
std::vector<nlohmann::json> StoredBodies(const std::string& dataDir) {
    // If the statement cannot be prepared, st stays null, the loop is skipped and the caller gets
    // an empty list. Finalizing a null statement does nothing.
    std::vector<nlohmann::json> r;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dataDir + "/services.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT body FROM events ORDER BY id", -1, &st, nullptr);
    // The column text is valid only until the next step, so each body is parsed into its own JSON
    // value at once.
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.push_back(nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

class KivAdjustTest : public ServicesTest {
protected:
    // The server's status once `done` holds for it, waiting in real time (the queue's sender is a thread).
    template <typename F>
    nlohmann::json StatusWhen(F done) {
        // The deadline is in real time because the sending thread does not follow the virtual
        // clock. When it passes, the last status is returned as it is, and the caller's
        // expectations show what was missing.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        nlohmann::json s = server.Status();
        // The type is checked first, so done is never called with an answer that is not an object.
        while (!(s.is_object() && done(s)) && std::chrono::steady_clock::now() < deadline) {
            // Frames keep the game moving while the short sleep gives the sender real time to
            // deliver.
            Frames(0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            s = server.Status();
        }
        return s;
    }
};

TEST_F(KivAdjustTest, RevenueOfShownAdvertisementsAndMilestoneTokensReachTheServer) {
    server.Content().Write("ads.json", R"({"interstitial":[{"id":"house-7","duration":2,"revenue":0.0025}],)"
                                       R"("banner":[{"id":"strip","duration":30}]})");
    ServeConfig(R"({"adm_provider":"maxm=1","maxm_ids":"maxm_b=banner;maxm_f=interstitial","ad_opts":"full_on=1"})");
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    // Built after the fixture's SetUp, which allows errors only; the capture lowers the level to
    // Debug, without which the info lines checked below would not be written.
    LogCapture log;
    SolitaireAnalytics::Init();
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 5));
    bool closed = false;
    ASSERT_TRUE(AdSdk::ShowInterstitial({}, [&] { closed = true; }));
    ASSERT_TRUE(FramesUntil([&] { return closed; }, 5));
    // The interstitial must load again before it can be shown a second time.
    ASSERT_TRUE(FramesUntil([] { return AdSdk::IsInterstitialReady(); }, 5));
    // Its end is not awaited; being shown is enough for the second impression.
    ASSERT_TRUE(AdSdk::ShowInterstitial({}, {}));
    // A first player's first deal, and a tap on a banner.
    SolitaireAnalytics::LevelStart(12, 0);
    // The tap is announced directly with no advertisement object, so listeners have only the event
    // value to go by.
    services::Messenger::Broadcast<AdBase*, AdBase::AdEvent>(AdSdk::MESSAGE_ADSDK_EVENT, nullptr,
                                                             AdBase::AdEvent::banner_click);

    // Both counters are awaited, since the events may reach the server at different moments.
    nlohmann::json s = StatusWhen([](const nlohmann::json& st) { return st["attribution"] == 2 && st["impressions"] == 2; });
    EXPECT_EQ(s["impressions"], 2);
    // Two showings at 0.0025 each; the banner in the content carries no revenue.
    EXPECT_DOUBLE_EQ(s["revenue"].get<double>(), 0.005);
    EXPECT_EQ(s["attribution"], 2);
    // The amount is written with six decimals, so 0.0025 becomes 0.002500, and the unit name is
    // the one given to maxm_f in the configuration.
    EXPECT_TRUE(log.Has("[Analytics] ad_impression ad_format=INTER ad_platform=max ad_source=maxm ad_unit_name=interstitial "
                        "currency=USD value=0.002500"));

    // The database is read only after the server has ended, so no event is still on its way into
    // it.
    ASSERT_EQ(server.Stop(), 0);
    std::vector<std::string> tokens;
    nlohmann::json revenue;
    for (const nlohmann::json& e : StoredBodies(server.Data().path)) {
        if (e["name"] == KivAdjust::ATTRIBUTION_EVENT) tokens.push_back(e["token"]);
        // Keeps the first revenue event only, as both showings are of the same advertisement.
        if (e["name"] == KivAdjust::REVENUE_EVENT && revenue.is_null()) revenue = e;
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{KivAdjustKey::first_game_start, KivAdjustKey::banner_tap}));
    ASSERT_TRUE(revenue.is_object());
    EXPECT_EQ(revenue["source"], "applovin_max_sdk");
    EXPECT_EQ(revenue["currency"], "USD");
    EXPECT_EQ(revenue["network"], "maxm");
    EXPECT_EQ(revenue["unit"], "INTER");
    EXPECT_EQ(revenue["placement"], "house-7");
}

TEST_F(KivAdjustTest, CompletedGamesTrackTheirTokensAtTheirOwnCountsBesideTheMilestones) {
    LogCapture log;
    SolitaireAnalytics::Init();
    SolitaireAnalytics::LevelStart(1, 0);
    // One hundred completions pass every count that has a token: 1, 3, 5, 10, 20, 50 and 100. No
    // server is started, as the log lines alone show what was tracked.
    for (int n = 0; n < 100; ++n) SolitaireAnalytics::LevelComplete(1, 0);
    std::vector<std::string> tokens;
    const std::string prefix = "[Kiv.Adjust] trackEvent: ";
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const auto& [level, line] : log.lines)
        if (line.rfind(prefix, 0) == 0) tokens.push_back(line.substr(prefix.size()));
    EXPECT_EQ(tokens, (std::vector<std::string>{KivAdjustKey::first_game_start, KivAdjustKey::first_game_complete,
                                                KivAdjustKey::game_complete_3, KivAdjustKey::game_complete_5,
                                                KivAdjustKey::game_complete_10, KivAdjustKey::game_complete_20,
                                                KivAdjustKey::game_complete_50, KivAdjustKey::game_complete_100}));
    EXPECT_TRUE(log.Has("[Analytics] Game_Complete_15")) << "a milestone with no token";
    EXPECT_FALSE(log.Has("[Analytics] Game_Complete_50")) << "a token with no milestone";
    // An empty token is reported as an error in the log and does not throw.
    KivAdjust::TrackEvent("");
    EXPECT_TRUE(log.Has("[Kiv.Adjust] trackEvent error! eventName is empty."));
}

}  // namespace
