// The exit prompt in the whole game: the back key shows the campaign dialog
// when the server's campaigns have their pictures on disk, the plain quit
// window otherwise; the pictures are fetched by the first run only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/selfad/PromoContent.h"
#include "support/CliProcess.h"
#include "support/ServicesServerProcess.h"

using testing_support::RunCliAndKill;
using testing_support::ServicesServerProcess;
using testing_support::TempDir;

namespace {

// Exceptions are off, so a line that is not JSON gives a discarded value, which fails the
// is_object() check in HasView.
nlohmann::json Parse(const std::string& line) { return nlohmann::json::parse(line, nullptr, false); }

// Answers false for a line that does not parse or lists no views, so a positive check fails with
// the raw answer in its message instead of throwing.
bool HasView(const std::string& answer, const char* view) {
    nlohmann::json j = Parse(answer);
    if (!j.is_object() || !j.contains("views")) return false;
    for (auto& v : j["views"])
        if (v == view) return true;
    return false;
}

class ExitPromptCli : public ::testing::Test {
protected:
    // Everything is written before the server starts. An empty string writes no campaigns.json,
    // but it does not remove one left by an earlier call; a caller that serves twice has to delete
    // it first.
    void Serve(const std::string& campaigns) {
        server.Content().Write("config.json",
                               R"({"version":1,"values":{"adm_provider":"own=1","recommend_ads":"exe=1;ids=a"}})");
        if (!campaigns.empty()) server.Content().Write("campaigns.json", campaigns);
        for (const char* name : {"a-p.png", "a-l.png", "a-i.png"}) server.Content().Write(name, testing_support::TinyPng());
        ASSERT_TRUE(server.Start());
    }
    // Each call is a new process on the same game directory, so whatever one run stored or cached
    // is there for the next. The condition holds at once, so nothing beyond the commands is waited
    // for.
    std::vector<std::string> Run(const std::vector<std::string>& commands) {
        return RunCliAndKill({"--data", game.path, "--services", server.Url(), "--services-key-file", server.KeyFile(),
                              "--region", "US"},
                             commands, [] { return true; });
    }
    int ContentRequests() { return server.Status()["contentRequests"].get<int>(); }
    ServicesServerProcess server;
    TempDir game{"exit-prompt-game"};
};

TEST_F(ExitPromptCli, TheBackKeyShowsTheCampaignAndTheNextRunFetchesNoPicture) {
    Serve(testing_support::Campaigns({"a"}));
    // The answers line up with the commands: a[2] follows the Escape key, a[4] the wait after the
    // button press, a[5] the first back and a[7] the wait after the second. The closed dialog is
    // looked for only after a wait.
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
    EXPECT_EQ(ContentRequests(), 3);

    // The server keeps running and the directory is the same, so a picture fetched again would
    // raise the total above the 3 of the first run.
    auto b = Run({"start", "promo", "key Escape"});
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(Parse(b[1])["downloaded"], 0) << b[1];
    EXPECT_EQ(Parse(b[1])["portraitReady"], true);
    EXPECT_TRUE(HasView(b[2], "KivAdQuit")) << b[2];
    EXPECT_EQ(ContentRequests(), 3) << "the pictures came from the cache";
}

TEST_F(ExitPromptCli, WithoutAUsableCampaignTheBackKeyShowsThePlainQuitWindow) {
    struct Case {
        const char* what;
        std::string campaigns;
    };
    // The cases go from no file, through text cut off in the middle, to well-formed JSON whose
    // only fault is a picture name with a directory in it.
    const Case cases[] = {
        {"no campaign description", ""},
        {"a description that is not JSON", "{\"app\": [ {"},
        {"a campaign whose pictures name paths", R"({"app":[{"id":"a","url":"https://example.org/a","portrait_pic":["../a-p.png"]}]})"},
    };
    for (const Case& c : cases) {
        server.Stop();
        // Needed because Serve leaves the file alone for an empty description. Removing a file
        // that does not exist is no error, which covers the first pass.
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
