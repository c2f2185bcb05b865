// The back-end that sends events to the studio's services server. Every event
// is first written to a local SQLite queue (a committed row survives a killed
// process); a worker thread sends the oldest rows in batches, and the main
// thread, the file's only writer, deletes what the server acknowledged. So
// events arrive in order after any time offline and the main thread never
// waits for the sender's locks.
// The queue is bounded: past the limit the oldest rows are dropped and counted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "services/analytics/AnalyticsAbstract.h"

struct sqlite3;
struct sqlite3_stmt;

class ServerAnalytics : public AnalyticsAbstract {
public:
    static constexpr int kDefaultLimit = 20000;
    static constexpr int kBatch = 200;

    // `queuePath`: the SQLite file of the queue (made if missing).
    explicit ServerAnalytics(std::string queuePath, int limit = kDefaultLimit);
    ~ServerAnalytics() override;

    void Init() override;
    void StartLevel(const std::string& a, const std::string& b) override;
    void FinishLevel(const std::string& a, const std::string& b) override;
    void FailLevel(const std::string& a, const std::string& b) override;
    void OnEvent(const std::string& name) override;
    void OnEvent(const std::string& name, float value) override;
    void OnEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    void OnAdEvent(const std::string& form, const std::string& action, const std::string& type) override;
    void OnRecommendEvent(const std::string& name, const std::string& value) override;
    Mode GetMode() override { return Mode::Server; }

    // An event of the caller's: `fieldsJson` is a JSON object of its fields beside the name.
    void Record(const std::string& name, const std::string& fieldsJson) { Enqueue(name, fieldsJson); }

    // Rows waiting to be sent; rows dropped because the queue was full.
    int Pending();
    std::int64_t Dropped();
    const std::string& ClientId() const { return client_; }
    // Wakes the sender now instead of at its next round.
    void Kick();
    // Stops the sender (what is queued stays on disk).
    void Stop();

private:
    void Enqueue(const std::string& name, const std::string& extraJson);
    void SenderLoop();
    bool SendOnce(sqlite3* db, std::int64_t& sentUpTo, bool& failed);
    void DeleteAcknowledged();  // main thread
    std::string path_;
    int limit_;
    std::string client_;
    sqlite3* db_ = nullptr;  // main thread's connection
    sqlite3_stmt* insert_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool kicked_ = false;
    std::atomic<std::int64_t> acked_{0};  // highest sequence number the server has
    std::int64_t deletedUpTo_ = 0;
    std::chrono::steady_clock::time_point lastCheckpoint_{};  // sender thread only
    std::thread sender_;
};
