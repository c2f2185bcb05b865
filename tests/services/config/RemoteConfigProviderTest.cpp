// Remote configuration: the packaged table, the server's answers, the
// ten-second fallback to the packaged table and the last good values.
#include "services/config/RemoteConfigProvider.h"
#include "services/config/DefaultConfig.h"

#include "services/ServicesFixture.h"

namespace {

class ServerRemoteConfigTest : public testing_support::ServicesTest {};

TEST(DefaultConfig, PackagedTableRowsNeedThreeFieldsAndTheLastKeyWins) {
    // Only one key survives: the heading is not taken as a value, the blank line and the row with
    // two fields are dropped, and the second ad_opts replaces the first. The carriage return at
    // the end is not part of the value.
    auto v = DefaultConfig::ParseTable("key,type,value\nad_opts,s,banner_on=1\n\nshort,x\nad_opts,s,full_on=1\r\n");
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v["ad_opts"], "full_on=1");
}

TEST_F(ServerRemoteConfigTest, ServerValuesAreUsedWhenTheAnswerIsGood) {
    // Each setting differs from what the checks would find without it: times=4 against the
    // packaged interval of 3, and show_inti_after 2 against the default of 1 passed below. That
    // value is a JSON number, not a string, and is still read as an integer.
    ServeConfig(R"({"full_opts_extra":"times=4;cd=30;full_mode=1","ad_opts":"full_on=1","show_inti_after":2})");
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 2));
    AdConfig& c = AdConfig::Instance();
    EXPECT_EQ(c.Provider()->GetMode(), RemoteMode::Platform);
    EXPECT_EQ(c.show_interval, 4);
    EXPECT_EQ(c.show_cd, 30);
    EXPECT_EQ(c.full_mode, AdConfig::FULL_MODE_CD);
    EXPECT_TRUE(c.showInterstitial);
    // The served ad_opts has no banner_on, and the packaged options are not merged in.
    EXPECT_FALSE(c.showBanner) << "the server's table replaces the packaged one";
    EXPECT_EQ(AdConfig::GetRemoteInt("show_inti_after", 1), 2);
    EXPECT_EQ(server.Status()["configRequests"], 1);
}

TEST_F(ServerRemoteConfigTest, AnUnreachableServerFallsBackToThePackagedTableAtTheTenthSecond) {
    // Started and stopped only to obtain an address at which nothing answers any more.
    ASSERT_TRUE(server.Start());
    const std::string url = server.Url();
    server.Stop();
    Connect(url);
    StartServices();
    Frames(9.9);
    EXPECT_FALSE(AdConfig::Instance().ready);
    // Together with the 9.9 seconds before it, the window reaches to about 10.2, so readiness that
    // comes too early or too late fails.
    ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 0.3));
    EXPECT_NEAR(Now(), 10.0, 0.1);
    EXPECT_EQ(AdConfig::Instance().Provider()->GetMode(), RemoteMode::Local);
    EXPECT_EQ(AdConfig::Instance().mediation_providers, std::vector<std::string>{"maxm"});
}

TEST_F(ServerRemoteConfigTest, MalformedAnswersAreRejectedWithALoggedErrorAndThePackagedValuesStay) {
    // Each answer breaks a different rule: it is not JSON, has no version, has a list for its
    // values, has an object as a single value, or is not an object at the top.
    const char* answers[] = {
        "{not json",
        R"({"values":{"ad_opts":"full_on=1"}})",
        R"({"version":1,"values":["ad_opts"]})",
        R"({"version":1,"values":{"ad_opts":{"full_on":1}}})",
        R"([1,2,3])",
    };
    ASSERT_TRUE(server.Start());
    for (const char* answer : answers) {
        Reset();
        engine::PlayerPrefs::UseMemory();
        // The region belongs to the store, which was just replaced by an empty one, so it is set
        // again. The empty store also means that no earlier good values can step in for the
        // packaged ones.
        engine::PlayerPrefs::SetString("Services_Region", "US");
        server.Content().Write("config.json", answer);
        std::vector<std::string> errors;
        engine::Log::SetSink([&](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        Connect(server.Url());
        StartServices();
        // Eleven seconds leave room for the fallback at the tenth.
        ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 11)) << answer;
        engine::Log::SetSink({});
        ASSERT_FALSE(errors.empty()) << answer;
        EXPECT_NE(errors[0].find("remote configuration rejected"), std::string::npos) << errors[0];
        EXPECT_EQ(AdConfig::Instance().Provider()->GetMode(), RemoteMode::Local) << answer;
        EXPECT_EQ(AdConfig::Instance().show_interval, 3) << "the packaged table's value";
    }
}

TEST_F(ServerRemoteConfigTest, TheLastGoodValuesServeWhenALaterAnswerIsBadOrMissing) {
    // An interval of 7 cannot be mistaken for the packaged 3, so the later checks tell which table
    // was used.
    ServeConfig(R"({"full_opts_extra":"times=7"})", 5);
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 2));
    ASSERT_EQ(AdConfig::Instance().show_interval, 7);

    // The order matters: the first pass needs the running server to deliver the broken answer, and
    // the second stops it.
    for (bool serverUp : {true, false}) {
        // The next start: the store is kept, the answer is broken or the server is gone.
        AdLogicManager::ResetServices();
        engine::Engine::Reset();
        server.Content().Write("config.json", "{broken");
        if (!serverUp) server.Stop();
        Connect(server.Url());
        StartServices();
        // Two seconds are well short of the ten-second fallback, so stored values must be taken up
        // without waiting for it.
        ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 2)) << serverUp;
        EXPECT_EQ(AdConfig::Instance().show_interval, 7) << serverUp;
        // Values kept from the server still count as Platform; Local would mean the packaged
        // table.
        EXPECT_EQ(AdConfig::Instance().Provider()->GetMode(), RemoteMode::Platform);
    }
}

}  // namespace
