/*
 * Checks which exit prompt the game opens and how it closes, first inside the test process and
 * then in the whole game driven by commands. ShowQuit works as a switch: it opens the campaign
 * view when a campaign is ready and allowed, otherwise the plain quit window, and a second call
 * closes what is open. The managers are process-wide singletons, so state is reset before each
 * scenario. The driven tests put files on a local services server, send key and button commands,
 * and read one JSON answer for each command.
 */
#include "services/AdLogicManager.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "present/core/UIManager.h"
#include "services/selfad/PromoFixture.h"
#include "services/selfad/SelfAdWrapper.h"
#include "support/CliProcess.h"
#include "support/ResetWorld.h"
#include "support/ServicesServerProcess.h"

#include <nlohmann/json.hpp>

using testing_support::Campaigns;
using testing_support::RunCliAndKill;
using testing_support::ServicesServerProcess;
using testing_support::TempDir;
using testing_support::TinyPng;

namespace {

class AdLogicManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetWorld(); }
    void TearDown() override { testing_support::ResetWorld(); }
};

TEST_F(AdLogicManagerTest, StartsTheServicesOnceHoweverOftenItIsAsked) {
    LogCapture log;
    AdLogicManager& m = AdLogicManager::Instance();
    EXPECT_FALSE(m.IsInitialized());
    m.InitWithCmpCheck(false, true, true);
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_TRUE(log.Has("[AdLogicManager] services started"));
    // Emptied so that only what the second call logs is counted.
    log.lines.clear();
    // All three flags are reversed, which shows that even different arguments do not start the
    // services again.
    m.InitWithCmpCheck(true, false, false);
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_TRUE(log.lines.empty()) << "a second start-up logs nothing";
}

TEST_F(AdLogicManagerTest, TheExitPromptIsTheQuitViewAndNoServicesDialogIsOpen) {
    EXPECT_FALSE(AdLogicManager::Instance().CloseSelfAdDialog());
    AdLogicManager::Instance().ShowQuit();
    EXPECT_TRUE(UIManager::Instance().IsShown("KivQuitWindow"));
    EXPECT_EQ(UIManager::Instance().TakeRequested(), std::vector<std::string>{"KivQuitWindow"});
    // Asked again while it is up, the prompt goes away rather than stacking.
    AdLogicManager::Instance().ShowQuit();
    EXPECT_FALSE(UIManager::Instance().IsShown("KivQuitWindow"));
}

class AdLogicManagerPromoTest : public testing_support::PromoTest {};

TEST_F(AdLogicManagerPromoTest, TheExitPromptShowsACampaignWhenOneIsReadyAndAllowed) {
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
        // The server keeps running through all cases, so the file of an earlier case would
        // otherwise still be served in the "no campaign" case.
        std::filesystem::remove(server.Content().File("campaigns.json"));
        if (c.campaigns) ServeCampaigns({"a"});
        ServeSelfPromotion();
        // Start-up works only once per manager. Without these resets a later case would keep the
        // services, views and campaign of the one before.
        AdLogicManager::ResetServices();
        engine::Engine::Reset();
        UIManager::ResetInstance();
        ASSERT_TRUE(StartAndSettle()) << c.what;
        // Set after the services have settled. The landscape case is served the same campaign as
        // the first case, so the refusal comes from this answer and not from a missing campaign.
        AdSdk::checkShowSelfAdCallback = [&] { return !c.landscape; };
        AdLogicManager& m = AdLogicManager::Instance();
        m.ShowQuit();
        EXPECT_EQ(UIManager::Instance().TakeRequested(), std::vector<std::string>{c.view}) << c.what;
        EXPECT_TRUE(m.IsQuitDialogActive()) << c.what;
        if (c.campaigns && !c.landscape) {
            // The pointer form of any_cast gives null when the view holds data of another type, so
            // the assertion below must come before the campaign is read.
            const auto* data = std::any_cast<SelfAdViewData>(UIManager::Instance().LastData("KivAdQuit"));
            ASSERT_TRUE(data && data->campaign) << c.what;
            EXPECT_EQ(data->campaign->id, "a");
        }
        m.ShowQuit();
        EXPECT_FALSE(m.IsQuitDialogActive()) << c.what << ": asked again, it goes";
    }
}


// Parses with exceptions off, so a malformed line becomes a discarded value that is not an object
// and HasView can simply answer false.
nlohmann::json Parse(const std::string& line) { return nlohmann::json::parse(line, nullptr, false); }

bool HasView(const std::string& answer, const char* view) {
    nlohmann::json j = Parse(answer);
    if (!j.is_object() || !j.contains("views")) return false;
    for (auto& v : j["views"])
        if (v == view) return true;
    return false;
}

// The exit prompt in the whole game, through the driver.
class AdLogicManagerCliTest : public ::testing::Test {
protected:
    // Puts the configuration, the pictures and, unless the text is empty, the campaign description
    // in place before the server starts.
    void Serve(const std::string& campaigns) {
        server.Content().Write("config.json",
                               R"({"version":1,"values":{"adm_provider":"own=1","recommend_ads":"exe=1;ids=a"}})");
        if (!campaigns.empty()) server.Content().Write("campaigns.json", campaigns);
        // The pictures are there in the failing cases too, so a count of no content requests means
        // that the game did not ask for them.
        for (const char* name : {"a-p.png", "a-l.png", "a-i.png"}) server.Content().Write(name, testing_support::TinyPng());
        ASSERT_TRUE(server.Start());
    }
    // Each run is a new process on the same data directory, so what one run stores is there for
    // the next. Answer i belongs to command i.
    std::vector<std::string> Run(const std::vector<std::string>& commands) {
        return RunCliAndKill({"--data", game.path, "--services", server.Url(), "--services-key-file", server.KeyFile(),
                              "--region", "US"},
                             commands, [] { return true; });
    }
    int ContentRequests() { return server.Status()["contentRequests"].get<int>(); }
    ServicesServerProcess server;
    TempDir game{"exit-prompt-game"};
};

TEST_F(AdLogicManagerCliTest, TheBackKeyShowsTheCampaignAndTheNextRunFetchesNoPicture) {
    Serve(testing_support::Campaigns({"a"}));
    // Answer 2 follows Escape, 4 the wait after the button, 5 the first back and 7 the wait after
    // the second. Opening is checked on the key's own answer, closing only after a second has
    // passed.
    auto a = Run({"start", "promo", "key Escape", "press KivAdQuit.uiMoreBtn", "wait 1", "back", "back", "wait 1"});
    ASSERT_EQ(a.size(), 8u);
    nlohmann::json promo = Parse(a[1]);
    EXPECT_EQ(promo["settled"], true) << a[1];
    EXPECT_EQ(promo["campaigns"], 1);
    EXPECT_EQ(promo["downloaded"], 3) << "two pictures and the icon";
    EXPECT_TRUE(HasView(a[2], "KivAdQuit")) << a[2];
    EXPECT_FALSE(HasView(a[2], "KivQuitWindow"));
    EXPECT_FALSE(HasView(a[4], "KivAdQuit")) << "keep playing closes it: " << a[4];
    EXPECT_TRUE(HasView(a[5], "KivAdQuit")) << a[5];
    EXPECT_FALSE(HasView(a[7], "KivAdQuit")) << "the back key closes it: " << a[7];
    // One request for each of the three pictures, matching the download count the game reports.
    EXPECT_EQ(ContentRequests(), 3);

    // A second process on the same data directory. The portrait picture is ready with nothing
    // downloaded, and the server's count stays at 3.
    auto b = Run({"start", "promo", "key Escape"});
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(Parse(b[1])["downloaded"], 0) << b[1];
    EXPECT_EQ(Parse(b[1])["portraitReady"], true);
    EXPECT_TRUE(HasView(b[2], "KivAdQuit")) << b[2];
    EXPECT_EQ(ContentRequests(), 3) << "the pictures came from the cache";
}

TEST_F(AdLogicManagerCliTest, WithoutAUsableCampaignTheBackKeyShowsThePlainQuitWindow) {
    struct Case {
        const char* what;
        std::string campaigns;
    };
    // Each case fails at a later stage: no file, a file that does not parse, then a campaign that
    // parses but whose picture name contains a directory.
    const Case cases[] = {
        {"no campaign description", ""},
        {"a description that is not JSON", "{\"app\": [ {"},
        {"a campaign whose pictures name paths", R"({"app":[{"id":"a","url":"https://example.org/a","portrait_pic":["../a-p.png"]}]})"},
    };
    for (const Case& c : cases) {
        server.Stop();
        // Serve writes no campaign file for an empty text, so one left by an earlier case would
        // still be served.
        std::filesystem::remove(server.Content().File("campaigns.json"));
        Serve(c.campaigns);
        auto a = Run({"start", "promo", "key Escape"});
        ASSERT_EQ(a.size(), 3u) << c.what;
        EXPECT_EQ(Parse(a[1])["portraitReady"], false) << c.what << ": " << a[1];
        EXPECT_TRUE(HasView(a[2], "KivQuitWindow")) << c.what << ": " << a[2];
        EXPECT_FALSE(HasView(a[2], "KivAdQuit")) << c.what;
    }
    EXPECT_EQ(ContentRequests(), 0) << "nothing named by a bad answer is fetched";
}

}  // namespace
