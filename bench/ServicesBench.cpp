// services_bench SPIDER_SERVICES: what the services cost.
//  1. Start-up on the main thread, with the server down and up: the services
//     come up (configuration, consent, advertisement loads) while frames run
//     at 60 per second and analytics events are reported; the frame times
//     (game work only, not the wait to the next frame) are printed.
//  2. The server's analytics throughput on loopback, the server pinned to one
//     core: batches posted by several connections, then a stop and a count of
//     the rows on disk.
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "services/AdConfig.h"
#include "services/AdLogicManager.h"
#include "services/AdSdk.h"
#include "services/SolitaireAnalytics.h"
#include "services/net/ServicesConnection.h"
#include "services/util/Messenger.h"
#include "player/PlayerManager.h"
#include "tools/services/ServicesProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both sides must hold the same key: StartServer writes it to the server's key file, StartUp
// passes it to the game's connection, and Throughput sends it in the X-Game-Key header.
const char* const kKey = "bench-key";

// Empty paths mean nothing has been prepared yet; StartServer fills them on its first call and
// leaves the folders for the caller to remove.
struct Server {
    std::string data, content, keyFile;
    services_server::ServicesProcess process;
};

// The process id keeps two benches run at once apart, but within one process the same name gives
// the same path again, and whatever is there is deleted first. A folder still in use must
// therefore not be requested a second time.
std::string TempFolder(const char* name) {
    std::string p = std::filesystem::temp_directory_path().string() + "/" + name + "-" + std::to_string(getpid());
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Writes the folders, key and advertisement list only while `s.data` is empty, so starting the
// same Server again would keep its stored data. Returns false when the process did not start.
bool StartServer(const char* exe, Server& s) {
    if (s.data.empty()) {
        s.data = TempFolder("services-bench-data");
        s.content = TempFolder("services-bench-content");
        s.keyFile = s.content + "/../services-bench-key-" + std::to_string(getpid());
        std::ofstream(s.keyFile) << kKey << "\n";
        // One advertisement for each of the four kinds; the adjacent raw strings join into a
        // single JSON object.
        std::ofstream(s.content + "/ads.json")
            << R"({"banner":[{"id":"b","duration":5}],"interstitial":[{"id":"i","duration":5}],)"
            << R"("rewarded_video":[{"id":"v","duration":5}],"app_open":[{"id":"o","duration":5}]})";
    }
    // The server on one core.
    return s.process.Start(
        {.program = exe, .port = 0, .data = s.data, .content = s.content, .keyFile = s.keyFile, .cpu = 0});
}

// Runs twice in one process, so it first resets the services, messenger and engine; otherwise the
// second run would begin with what the first had already loaded.
void StartUp(const char* label, const std::string& url) {
    AdLogicManager::ResetServices();
    services::Messenger::Reset();
    engine::Engine::Reset();
    engine::PlayerPrefs::UseMemory();
    engine::PlayerPrefs::SetString("Services_Region", "US");
    // A fresh queue folder for each run, so events one run could not deliver are not waiting at
    // the start of the next.
    const std::string queue = TempFolder("services-bench-game");
    AdLogicManager::SetDataDir(queue);
    services::ServicesConnection::Instance().Configure(url, kKey);

    // The game's analytics start (with the queue file) and the services'
    // start-up are separate calls, made in separate frames by the game.
    PlayerManager::Instance();  // the game's own data, read before the services run
    // The clock starts after the player data is loaded, which keeps that cost out of the analytics
    // figure.
    auto t0 = Clock::now();
    SolitaireAnalytics::Init();
    auto t1 = Clock::now();
    AdLogicManager::Instance().InitWithCmpCheck(false, true, false);
    const double analyticsMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double initMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();

    std::vector<double> frames;
    auto& e = engine::Engine::Current();
    // Each deadline is counted from the previous one, not from the end of the frame, so a late
    // frame does not stretch the run: the following sleeps shorten until the pace is regained.
    auto next = Clock::now();
    // Twelve seconds: the packaged table's fallback comes at ten when the server is down.
    for (int i = 0; i < 12 * 60; ++i) {
        auto start = Clock::now();
        // Every sixth frame makes ten events a second, 120 over the 720 frames; the logging falls
        // inside the timed part.
        if (i % 6 == 0) SolitaireAnalytics::LogEvent("bench_event", std::to_string(i));
        e.Frame(e.NextStandardDelta());
        // Taken before the sleep, so waiting for the deadline does not count.
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    // Lists slow frames by index, which shows when in the start-up they fell; 12.345678 is cut to
    // "12.34". The 8 ms limit is repeated in the count and the printed text below, and the three
    // must agree.
    std::string slow;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i] > 8.0) slow += " #" + std::to_string(i) + "=" + std::to_string(frames[i]).substr(0, 5) + "ms";
    // Sorted as a copy because `frames` has to stay in time order. With 720 frames the median is
    // element 360 and the p99 element 712.
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const int over = static_cast<int>(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 8.0; }));
    std::printf("start-up, server %-4s: analytics start %.3f ms, services start %.3f ms; %zu frames: median %.3f ms, p99 %.3f ms, max %.3f ms, over 8 ms: %d%s;"
                " config ready %s, adapters %d, interstitial loaded %s\n",
                label, analyticsMs, initMs, frames.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(),
                over, slow.c_str(), AdConfig::Instance().ready ? "yes" : "no", AdSdk::AdapterCount(),
                AdSdk::IsInterstitialReady() ? "yes" : "no");
    // The services are reset before the folder given to them as their data directory is deleted.
    AdLogicManager::ResetServices();
    std::filesystem::remove_all(queue);
}

// Uses its own Server, so the row count starts from an empty data folder.
void Throughput(const char* exe) {
    Server s;
    if (!StartServer(exe, s)) {
        std::printf("throughput: the server did not start\n");
        return;
    }
    constexpr int kThreads = 4, kBatches = 100, kBatchSize = 500;
    // Shared by the client threads, hence atomic. `sent` counts events in batches answered with
    // 200, while `failed` counts whole batches.
    std::atomic<long long> sent{0}, failed{0};
    auto t0 = Clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t)
        clients.emplace_back([&, t] {
            // One client per thread, with keep-alive on so that its 100 batches can share a
            // connection instead of opening one each.
            httplib::Client c("127.0.0.1", s.process.Port());
            c.set_keep_alive(true);
            for (int b = 0; b < kBatches; ++b) {
                nlohmann::json batch = nlohmann::json::array();
                // Sequence numbers run on across batches, from 1 to 50000 for each client name:
                // batch 2 begins at 2 * 500 + 1 = 1001.
                for (int k = 0; k < kBatchSize; ++k)
                    batch.push_back({{"name", "Level_Start"},
                                     {"client", "bench-" + std::to_string(t)},
                                     {"seq", b * kBatchSize + k + 1},
                                     {"params", {{"level01", "MainLevel_01"}, {"level02", "L00007"}}}});
                auto r = c.Post("/v1/events", httplib::Headers{{"X-Game-Key", kKey}}, batch.dump(), "application/json");
                // The result is empty when no response arrived, so it is tested before its status
                // is read.
                if (r && r->status == 200) sent += kBatchSize;
                else ++failed;
            }
        });
    for (auto& c : clients) c.join();
    // Measured before the stop, so shutdown time does not lower the rate; building the JSON in the
    // clients is included.
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    // The server has to stop before the database is opened, so that the count shows what remained
    // on disk after shutdown.
    s.process.Stop();
    sqlite3* db = nullptr;
    sqlite3_open((s.data + "/services.sqlite").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    long long stored = 0;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events", -1, &st, nullptr);
    // If the query cannot be prepared, for example because the table does not exist, `st` stays
    // null and 0 rows are reported.
    if (st && sqlite3_step(st) == SQLITE_ROW) stored = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("throughput: %lld events in %.2f s = %.0f events/s (server on one core, batches of %d, %d connections, "
                "synchronous=FULL); %lld failed batches; %lld rows on disk after SIGTERM\n",
                sent.load(), secs, sent.load() / secs, kBatchSize, kThreads, failed.load(), stored);
    std::filesystem::remove_all(s.data);
    std::filesystem::remove_all(s.content);
    std::filesystem::remove(s.keyFile);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: services_bench PATH-TO-spider-services\n");
        return 2;
    }
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    // Set before StartUp first touches the player data and the services.
    engine::Resources::SetAssetRoot(SPIDER_ASSETS_DIR);
    Server s;
    if (!StartServer(argv[1], s)) {
        std::fprintf(stderr, "services_bench: %s did not start\n", argv[1]);
        return 1;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(s.process.Port());
    StartUp("up", url);
    // The second run keeps the same address, where nothing listens any more, so the game meets a
    // server that is down rather than one not configured.
    s.process.Stop();
    StartUp("down", url);
    std::filesystem::remove_all(s.data);
    std::filesystem::remove_all(s.content);
    std::filesystem::remove(s.keyFile);
    // Comes last because its folders have the same names as those above, and creating them clears
    // whatever is there.
    Throughput(argv[1]);
    return 0;
}
