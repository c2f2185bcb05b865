// Analytics through the whole game: spider-cli with a services server that
// is down, killed, then run again with the server up: every event arrives,
// in order, once.
#include "services/analytics/ServerAnalytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/CliProcess.h"
#include "support/ServicesServerProcess.h"

using testing_support::ServicesServerProcess;
using testing_support::RunCliAndKill;
using testing_support::TempDir;

namespace {

struct StoredEvent {
    std::string client, name;
    long long seq;
};
std::vector<StoredEvent> Stored(const std::string& dataDir) {
    std::vector<StoredEvent> r;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dataDir + "/services.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT client, seq, name FROM events ORDER BY id", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_int64(st, 1)});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

TEST(ServerAnalytics, EventsFromAnOfflineKilledRunArriveInOrderWhenTheServerIsBack) {
    ServicesServerProcess server;
    TempDir game("analytics-game");
    ASSERT_TRUE(server.Start());
    const int port = server.Port();
    server.Stop();

    // Offline: the events wait in the game's queue; the process is killed.
    RunCliAndKill({"--data", game.path, "--services", server.Url(), "--services-key-file", server.KeyFile()},
                  {"start", "newgame 3", "newgame 2"}, [] { return true; });

    // The server is back; the next run (settings stored, no options) sends the queue first.
    ASSERT_TRUE(server.Start(port));
    RunCliAndKill({"--data", game.path}, {"start", "newgame 1"}, [&] {
        nlohmann::json s = server.Status();
        return s.is_object() && s["events"].get<int>() >= 14;
    });
    ASSERT_EQ(server.Stop(), 0);

    auto events = Stored(server.Data().path);
    ASSERT_EQ(events.size(), 14u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].seq, static_cast<long long>(i + 1)) << "nothing lost, nothing doubled, in order: " << i;
        EXPECT_EQ(events[i].client, events[0].client);
    }
    // The offline run's three deals, then the second run's one, as they happened.
    std::vector<std::string> names;
    for (auto& e : events) names.push_back(e.name);
    // The first deal is also the attribution milestone of a first game.
    std::vector<std::string> want = {"Level_Start", "StartLevel", "First_Game_Start", "attribution", "start_portrait"};
    for (int deal = 1; deal < 4; ++deal)
        for (const char* n : {"Level_Start", "StartLevel", "start_portrait"}) want.push_back(n);
    EXPECT_EQ(names, want);
}

}  // namespace
