// spider-services as a studio runs it: what it serves, what it refuses, and
// that acknowledged events are on disk after a stop.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/ServicesServerProcess.h"
#include "tools/services/ServicesServer.h"

using testing_support::ServicesServerProcess;

namespace {

struct Rows {
    std::vector<std::string> names;
};
// Reads the names straight from the database file instead of asking the server for its counts. The
// tests call it after Stop. The ids give the order in which the events were stored, and a query
// that cannot be prepared leaves st null and the list empty.
Rows StoredEvents(const std::string& dataDir) {
    Rows r;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dataDir + "/services.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM events ORDER BY id", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) r.names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// GoogleTest builds a new fixture for each test, so every test starts its own server and the
// expected counts can be exact numbers.
class ServicesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content is written before Start, so it is in place whenever the server reads it.
        server.Content().Write("config.json", R"({"version":3,"values":{"ad_opts":"full_on=1"}})");
        server.Content().Write("pic.png", "PNGDATA");
        server.Content().Write("ads.json", R"({"interstitial":[{"id":"house-1","picture":"pic.png","duration":5}]})");
        // A real file one level down: the refusal test asks for it and must not get its text.
        std::filesystem::create_directories(server.Content().File("sub"));
        server.Content().Write("sub/inner.txt", "inner");
        // A secret beside the content folder that no content name may reach.
        std::ofstream(server.Content().path + "/../secret-" + std::to_string(getpid())) << "secret";
        // The client needs the port of the running server, so it is made only after a successful
        // start.
        ASSERT_TRUE(server.Start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
    }
    void TearDown() override { std::remove((server.Content().path + "/../secret-" + std::to_string(getpid())).c_str()); }
    // A null key sends no header at all, which is a different case from sending a wrong one.
    httplib::Result PostEvents(const std::string& body, const char* key = ServicesServerProcess::KEY) {
        httplib::Headers h;
        if (key) h.emplace("X-Game-Key", key);
        return client->Post("/v1/events", h, body, "application/json");
    }
    // Declared before the client, so the client is destroyed first.
    ServicesServerProcess server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ServicesServerTest, ServesConfigurationAdvertisementsAndContentAndCountsThem) {
    auto config = client->Get("/v1/config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(nlohmann::json::parse(config->body)["version"], 3);
    auto ad = client->Get("/v1/ads/interstitial");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->status, 200);
    EXPECT_EQ(nlohmann::json::parse(ad->body)["id"], "house-1");
    auto none = client->Get("/v1/ads/rewarded_video");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404) << "no advertisement of that format: no fill";
    auto pic = client->Get("/v1/content/pic.png");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->body, "PNGDATA");
    nlohmann::json s = server.Status();
    EXPECT_EQ(s["configRequests"], 1);
    // A request that finds no advertisement counts too: one answered with 200 and one with 404
    // make 2.
    EXPECT_EQ(s["adRequests"], 2);
    EXPECT_EQ(s["events"], 0);
}

// Each body breaks one rule, while the key is right except in the last two cases. In "an event
// without a name" the first event is valid, so the empty table at the end also shows that one bad
// event keeps the whole batch out.
TEST_F(ServicesServerTest, BadRequestsAreRefusedWith4xxAndWriteNothing) {
    struct Case {
        const char* what;
        std::string body;
        const char* key;
        int status;
    };
    // 1,100,002 bytes that are still valid JSON, an empty array with spaces, so only the size can
    // be the reason for the 413.
    const std::string huge = "[" + std::string(1100000, ' ') + "]";
    const Case cases[] = {
        {"bad JSON", "[{\"name\":", ServicesServerProcess::KEY, 400},
        {"not an array", R"({"name":"a"})", ServicesServerProcess::KEY, 400},
        {"an event without a name", R"([{"name":"a"},{"value":1}])", ServicesServerProcess::KEY, 400},
        {"a name that is not a text", R"([{"name":7}])", ServicesServerProcess::KEY, 400},
        {"a revenue report without a number", R"([{"name":"ad_revenue","revenue":"lots"}])", ServicesServerProcess::KEY, 400},
        {"a negative revenue", R"([{"name":"ad_revenue","revenue":-0.5}])", ServicesServerProcess::KEY, 400},
        {"a revenue past all reason", R"([{"name":"ad_revenue","revenue":1e9}])", ServicesServerProcess::KEY, 400},
        {"a body over 1 MB", huge, ServicesServerProcess::KEY, 413},
        {"a wrong key", R"([{"name":"a"}])", "wrong", 401},
        {"no key", R"([{"name":"a"}])", nullptr, 401},
    };
    for (const Case& c : cases) {
        auto r = PostEvents(c.body, c.key);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what;
    }
    // Once decoded, %2F is a slash and %2e a dot, so some of these paths carry a step up or a
    // subfolder that does not show in the raw text. The others name a dot file, a subfolder, the
    // parent folder or a file that does not exist.
    const char* contentTricks[] = {"/v1/content/..%2Fsecret", "/v1/content/%2e%2e%2fsecret", "/v1/content/.hidden",
                                   "/v1/content/sub%2Finner.txt", "/v1/content/sub/inner.txt", "/v1/content/..",
                                   "/v1/content/missing.png", "/v1/ads/..%2Fconfig"};
    for (const char* path : contentTricks) {
        auto r = client->Get(path);
        ASSERT_TRUE(r) << path;
        // The status must lie from 400 to 499: a 5xx would mean the server failed on the path
        // instead of refusing it. The searches below also fail if an error body repeats the
        // requested name.
        EXPECT_GE(r->status, 400) << path;
        EXPECT_LT(r->status, 500) << path;
        EXPECT_EQ(r->body.find("secret"), std::string::npos) << path;
        EXPECT_EQ(r->body.find("inner"), std::string::npos) << path;
    }
    // The count is asked while the server still runs; the file is read once it has stopped.
    EXPECT_EQ(server.Status()["events"], 0);
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(StoredEvents(server.Data().path).names.empty());
}

TEST_F(ServicesServerTest, AcknowledgedEventsAreOnDiskInOrderAfterAStopAndResentOnesAreNotDoubled) {
    auto r = PostEvents(R"([{"name":"a","client":"c1","seq":1},{"name":"b","client":"c1","seq":2}])");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The same batch again (its answer was lost) and one more event.
    r = PostEvents(R"([{"name":"a","client":"c1","seq":1},{"name":"b","client":"c1","seq":2},{"name":"c","client":"c1","seq":3}])");
    ASSERT_TRUE(r);
    // Only the event with seq 3 is new. The other two repeat a client and seq already stored, so
    // the answer is 1 and the total becomes 2 + 1 = 3.
    EXPECT_EQ(nlohmann::json::parse(r->body)["stored"], 1);
    EXPECT_EQ(server.Status()["events"], 3);
    EXPECT_EQ(server.Stop(), 0) << "SIGTERM stops it cleanly";
    EXPECT_EQ(StoredEvents(server.Data().path).names, (std::vector<std::string>{"a", "b", "c"}));
    // Counts are kept across restarts of the same data folder.
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(server.Status()["events"], 3);
}

TEST_F(ServicesServerTest, AttributionAndRevenueReportsAreAddedUpOnceEach) {
    const std::string batch = R"([{"name":"ad_revenue","revenue":0.0025,"client":"c1","seq":1},)"
                              R"({"name":"attribution","token":"fgs001","client":"c1","seq":2},)"
                              R"({"name":"ad_revenue","revenue":0.5,"client":"c1","seq":3}])";
    for (int sent = 0; sent < 2; ++sent) {  // the second time, as after a lost answer
        auto r = PostEvents(batch);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    nlohmann::json s = server.Status();
    EXPECT_EQ(s["events"], 3);
    EXPECT_EQ(s["attribution"], 1);
    EXPECT_EQ(s["impressions"], 2);
    EXPECT_DOUBLE_EQ(s["revenue"].get<double>(), 0.5025);
    // An assertion, because the restart below means something only if the first run has ended.
    ASSERT_EQ(server.Stop(), 0);
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(server.Status()["impressions"], 2) << "the sums are kept with the events";
}

// Calls the name check directly, without a server. "a..b" fails although it holds no separator,
// and "%2e%2e" fails in its encoded form, so a name need not be decoded first to be refused.
TEST(ServicesServer, OnlyPlainFileNamesPassAsContentNames) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"pic.png", true},     {"ad_1-b.jpg", true}, {"", false},      {".env", false},
                          {"..", false},         {"a..b", false},      {"a/b", false},   {"a\\b", false},
                          {"%2e%2e", false},     {"x y", false}};
    for (const Case& c : cases) EXPECT_EQ(services_server::IsSafeContentName(c.name), c.ok) << c.name;
}

}  // namespace
