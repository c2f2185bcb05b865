// Remote configuration: the option strings, the server's answers, the
// ten-second fallback to the packaged table and the last good values.
#include "services/ServicesFixture.h"

using testing_support::ServicesTest;

namespace {

TEST(OptionStrings, ParseByTheirRules) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> want;
    };
    const Case cases[] = {
        {"banner_on=1;full_on=true", {{"banner_on", "1"}, {"full_on", "true"}}},
        {"a=1;;b=2;", {{"a", "1"}, {"b", "2"}}},
        {"redirect_url=p=q", {{"redirect_url", "p=q"}}},
        {"x;=3;y=", {{"y", ""}}},
        {"a=1;a=2", {{"a", "2"}}},
        {"", {}},
    };
    // The input text is printed on a mismatch, which tells the unnamed cases apart.
    for (const Case& c : cases) EXPECT_EQ(AdConfig::ParserParams2Dict(c.text), c.want) << c.text;
    // Flags are exactly 1; numbers must parse whole.
    auto opts = AdConfig::ParserParams2Dict("banner_on=1;full_on=true;n= 42 ;bad=4x");
    EXPECT_EQ(AdConfig::GetOptAsInt(opts, "full_on", 0), 0);
    EXPECT_EQ(AdConfig::GetOptAsInt(opts, "n", 0), 42);
    EXPECT_EQ(AdConfig::GetOptAsInt(opts, "bad", -1), -1);
    // Pairs keep only items with exactly one "=", duplicates included.
    auto pairs = AdConfig::ParserParams("a=1;b=p=q;a=3");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"a", "3"}));
}

TEST(PackagedTable, RowsNeedThreeFieldsAndTheLastKeyWins) {
    // The header, the blank line and the two-field row leave no entry. The two ad_opts rows share
    // one key, and the carriage return at the end is not part of the value.
    auto v = DefaultConfig::ParseTable("key,type,value\nad_opts,s,banner_on=1\n\nshort,x\nad_opts,s,full_on=1\r\n");
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v["ad_opts"], "full_on=1");
}

TEST_F(ServicesTest, ServerValuesAreUsedWhenTheAnswerIsGood) {
    // show_inti_after is a JSON number here while the others are strings, and it can still be read
    // as an int.
    ServeConfig(R"({"full_opts_extra":"times=4;cd=30;full_mode=1","ad_opts":"full_on=1","show_inti_after":2})");
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 2));
    AdConfig& c = AdConfig::Instance();
    EXPECT_EQ(c.Provider()->GetMode(), RemoteMode::Platform);
    // times, cd and full_mode from the one full_opts_extra string end up in three separate fields.
    EXPECT_EQ(c.show_interval, 4);
    EXPECT_EQ(c.show_cd, 30);
    EXPECT_EQ(c.full_mode, AdConfig::FULL_MODE_CD);
    EXPECT_TRUE(c.showInterstitial);
    EXPECT_FALSE(c.showBanner) << "the server's table replaces the packaged one";
    EXPECT_EQ(AdConfig::GetRemoteInt("show_inti_after", 1), 2);
    EXPECT_EQ(server.Status()["configRequests"], 1);
}

// The address is taken while the server runs and used after it has stopped, so the request has
// somewhere to go but gets no answer.
TEST_F(ServicesTest, AnUnreachableServerFallsBackToThePackagedTableAtTheTenthSecond) {
    ASSERT_TRUE(server.Start());
    const std::string url = server.Url();
    server.Stop();
    Connect(url);
    StartServices();
    Frames(9.9);
    EXPECT_FALSE(AdConfig::Instance().ready);
    // Together with the check above this fixes the switch between 9.9 and 10.2 s.
    ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 0.3));
    EXPECT_NEAR(Now(), 10.0, 0.1);
    EXPECT_EQ(AdConfig::Instance().Provider()->GetMode(), RemoteMode::Local);
    EXPECT_EQ(AdConfig::Instance().mediation_providers, std::vector<std::string>{"maxm"});
}

TEST_F(ServicesTest, MalformedAnswersAreRejectedWithALoggedErrorAndThePackagedValuesStay) {
    // In order: not JSON, no version, values given as an array, a value that is itself an object,
    // and an array at the top level. The last four parse, so their shape is what gets them
    // rejected.
    const char* answers[] = {
        "{not json",
        R"({"values":{"ad_opts":"full_on=1"}})",
        R"({"version":1,"values":["ad_opts"]})",
        R"({"version":1,"values":{"ad_opts":{"full_on":1}}})",
        R"([1,2,3])",
    };
    ASSERT_TRUE(server.Start());
    for (const char* answer : answers) {
        // Each answer starts from nothing. Good values kept from an earlier start would be used
        // before the packaged table and would hide the fallback, and the region has to be stored
        // again after the reset.
        Reset();
        engine::PlayerPrefs::UseMemory();
        engine::PlayerPrefs::SetString("Services_Region", "US");
        server.Content().Write("config.json", answer);
        std::vector<std::string> errors;
        engine::Log::SetSink([&](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
        Connect(server.Url());
        StartServices();
        // 11 s, because a rejected answer with nothing stored may wait for the ten-second
        // fallback.
        ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 11)) << answer;
        // The sink writes into the errors list of this round, so it is removed before that list
        // goes out of scope.
        engine::Log::SetSink({});
        ASSERT_FALSE(errors.empty()) << answer;
        EXPECT_NE(errors[0].find("remote configuration rejected"), std::string::npos) << errors[0];
        EXPECT_EQ(AdConfig::Instance().Provider()->GetMode(), RemoteMode::Local) << answer;
        EXPECT_EQ(AdConfig::Instance().show_interval, 3) << "the packaged table's value";
    }
}

TEST_F(ServicesTest, TheLastGoodValuesServeWhenALaterAnswerIsBadOrMissing) {
    ServeConfig(R"({"full_opts_extra":"times=7"})", 5);
    ASSERT_TRUE(server.Start());
    Connect(server.Url());
    StartServices();
    ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 2));
    // 7 differs from the packaged 3, so finding it again later proves that the stored values were
    // used.
    ASSERT_EQ(AdConfig::Instance().show_interval, 7);

    // The order matters: the server is not started again after the stop, so the broken answer has
    // to be tried first.
    for (bool serverUp : {true, false}) {
        // The next start: the store is kept, the answer is broken or the server is gone.
        AdLogicManager::ResetServices();
        engine::Engine::Reset();
        server.Content().Write("config.json", "{broken");
        if (!serverUp) server.Stop();
        Connect(server.Url());
        StartServices();
        // Ready within 2 s, so stored values do not wait for the ten-second fallback.
        ASSERT_TRUE(FramesUntil([] { return AdConfig::Instance().ready; }, 2)) << serverUp;
        EXPECT_EQ(AdConfig::Instance().show_interval, 7) << serverUp;
        // Values that once came from the server still count as Platform, even though this start
        // received nothing usable.
        EXPECT_EQ(AdConfig::Instance().Provider()->GetMode(), RemoteMode::Platform);
    }
}

}  // namespace
