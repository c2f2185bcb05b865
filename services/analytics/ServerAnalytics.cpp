/*
 * Moves events from the game to the server by way of a SQLite file that two connections share. On
 * the main thread each reporting method builds a JSON body, and Enqueue commits it, trims the
 * queue and kicks the sender. SenderLoop, on its own thread and connection, posts batches through
 * SendOnce and publishes the highest finished row number in acked_; DeleteAcknowledged later
 * removes the rows up to it on the main thread. Init has to run before anything is sent, while
 * events can be queued from construction on. The mutex guards only the stop and kick flags.
 */
#include "services/analytics/ServerAnalytics.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "services/net/ServicesConnection.h"
#include "services/util/ServicesClock.h"

namespace {
const char* const TAG = "[Kiv.ANALYTICS] ";
// AUTOINCREMENT matters: a row number is never used again, even after the table was emptied. With
// reused numbers new rows could fall at or below sentUpTo and never be sent, or be deleted as
// acknowledged.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

bool Exec(sqlite3* db, const char* sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

sqlite3* OpenQueue(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        engine::Log::Error(TAG, "cannot open the analytics queue ", path, ": ", sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    // Each thread has its own connection, so a lock held by the other one is waited for, up to two
    // seconds, instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    // WAL without a sync per commit: a committed row is in the file as soon as
    // the commit returns (it survives the process), and a commit costs no disk
    // wait. Making the file waits for no sync either.
    if (!Exec(db, "PRAGMA synchronous=OFF;") || !Exec(db, "PRAGMA journal_mode=WAL;") || !Exec(db, kSchema) ||
        !Exec(db, "PRAGMA synchronous=NORMAL;")) {
        engine::Log::Error(TAG, "the analytics queue ", path, " is not usable: ", sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string MetaValue(sqlite3* db, const char* key) {
    sqlite3_stmt* st = nullptr;
    std::string v;
    sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    // A missing key or a failed query leaves the text empty, which the callers read as no client
    // id yet or, through atoll, as a count of zero.
    if (st && sqlite3_step(st) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
}

void SetMeta(sqlite3* db, const char* key, const std::string& value) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta VALUES (?, ?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}
}  // namespace

ServerAnalytics::ServerAnalytics(std::string queuePath, int limit) : path_(std::move(queuePath)), limit_(limit) {
    db_ = OpenQueue(path_);
    if (!db_) return;
    // The main thread never waits for a checkpoint's disk sync: the sender makes them.
    Exec(db_, "PRAGMA wal_autocheckpoint=0;");
    client_ = MetaValue(db_, "client");
    if (client_.empty()) {
        std::random_device rd;
        // Two numbers of eight hex digits each and the closing zero make 17 bytes. The id is
        // stored, so later runs with the same file report as the same client.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
        client_ = buf;
        SetMeta(db_, "client", client_);
    }
    sqlite3_prepare_v2(db_, "INSERT INTO queue (body) VALUES (?)", -1, &insert_, nullptr);
}

ServerAnalytics::~ServerAnalytics() {
    // The drain holds `this`, so it goes first. The statement is finalized before the close
    // because sqlite3_close refuses a connection with open statements.
    services::ServicesClock::RemoveDrains(this);
    Stop();
    if (insert_) sqlite3_finalize(insert_);
    if (db_) sqlite3_close(db_);
}

void ServerAnalytics::Init() {
    isReady = db_ != nullptr;
    if (!isReady || sender_.joinable()) return;
    services::ServicesClock::AddDrain(this, [this] { DeleteAcknowledged(); });
    sender_ = std::thread([this] { SenderLoop(); });
}

void ServerAnalytics::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        wake_.notify_all();
    }
    // Joined outside the lock, because the sender needs the mutex to see stop_. A request already
    // under way is finished first.
    if (sender_.joinable()) sender_.join();
}

void ServerAnalytics::Kick() {
    std::lock_guard<std::mutex> lock(mutex_);
    kicked_ = true;
    wake_.notify_all();
}

void ServerAnalytics::Enqueue(const std::string& name, const std::string& extraJson) {
    if (!db_ || !insert_) return;
    nlohmann::json e = extraJson.empty() ? nlohmann::json::object() : nlohmann::json::parse(extraJson);
    e["name"] = name;
    e["time"] = static_cast<long long>(std::time(nullptr));
    const std::string body = e.dump();
    // Insert, trim and the dropped total form one transaction, so the count matches the rows
    // removed. IMMEDIATE takes the write lock here rather than midway.
    Exec(db_, "BEGIN IMMEDIATE;");
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    bool ok = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    int dropped = 0;
    if (ok) {
        // Rows stay contiguous (the sender removes the oldest), so the newest
        // `limit_` rows are those above max - limit.
        const std::string trim = "DELETE FROM queue WHERE seq <= (SELECT MAX(seq) FROM queue) - " + std::to_string(limit_);
        // With a limit of 20000 and a newest row 20005, rows up to 5 go.
        Exec(db_, trim.c_str());
        // Read before SetMeta, whose own write would replace this count.
        dropped = sqlite3_changes(db_);
        if (dropped > 0) {
            const long long total = std::atoll(MetaValue(db_, "dropped").c_str()) + dropped;
            SetMeta(db_, "dropped", std::to_string(total));
        }
    }
    if (!ok || !Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        engine::Log::Error(TAG, "cannot queue the event ", name, ": ", sqlite3_errmsg(db_));
        return;
    }
    if (dropped > 0) {
        engine::Log::Warning(TAG, "analytics queue full: ", dropped, " oldest events dropped");
        Enqueue("Analytics_Dropped", nlohmann::json{{"value", dropped}}.dump());
    }
    Kick();
}

int ServerAnalytics::Pending() {
    DeleteAcknowledged();
    sqlite3_stmt* st = nullptr;
    int n = 0;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM queue", -1, &st, nullptr);
    if (st && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

std::int64_t ServerAnalytics::Dropped() { return db_ ? std::atoll(MetaValue(db_, "dropped").c_str()) : 0; }

// One batch of the oldest rows not sent yet; true when more may wait. Only
// reads: the main thread deletes what the server acknowledged, so it never
// waits for this thread's locks.
bool ServerAnalytics::SendOnce(sqlite3* db, std::int64_t& sentUpTo, bool& failed) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT seq, body FROM queue WHERE seq > ? ORDER BY seq LIMIT ?", -1, &st, nullptr);
    // Starts after sentUpTo and not at the head of the table, since sent rows stay there until the
    // main thread deletes them.
    sqlite3_bind_int64(st, 1, sentUpTo);
    sqlite3_bind_int(st, 2, kBatch);
    nlohmann::json batch = nlohmann::json::array();
    sqlite3_int64 last = 0;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        last = sqlite3_column_int64(st, 0);
        nlohmann::json e = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), nullptr, false);
        if (!e.is_object()) continue;
        e["client"] = client_;
        e["seq"] = static_cast<long long>(last);
        batch.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    if (last == 0) return false;
    services::HttpResult r = services::ServicesConnection::Instance().PostNow("/v1/events", batch.dump());
    // Sending the same batch again would most likely get the same answer, so 400 and 413 count as
    // finished; otherwise these rows would block the ones behind them.
    const bool refused = r.status == 400 || r.status == 413;
    if (!r.Ok() && !refused) {  // offline, or the key is wrong: keep everything
        failed = true;
        return false;
    }
    if (refused) engine::Log::Error(TAG, "the server refused a batch of ", batch.size(), " events (", r.status, "): dropped");
    sentUpTo = last;
    acked_.store(last);
    // The log is folded into the file now and then: each checkpoint can hold
    // the main thread's next commit for a moment.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCheckpoint_ > std::chrono::seconds(30)) {
        lastCheckpoint_ = now;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    // A full batch of 200 suggests more rows; a shorter one ends the round.
    return batch.size() >= static_cast<std::size_t>(kBatch);
}

void ServerAnalytics::SenderLoop() {
    sqlite3* db = OpenQueue(path_);
    if (!db) return;
    // Its checkpoints copy the log into the file without waiting for the disk:
    // a synced checkpoint held the main thread's next commit for tens of
    // milliseconds. A killed process loses nothing either way.
    Exec(db, "PRAGMA synchronous=OFF;");
    // Starts below the first row, so rows left by an earlier run are sent, including those
    // acknowledged but not yet deleted; they keep their client and seq.
    std::int64_t sentUpTo = 0;
    double backoff = 0;
    bool first = true;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Without a failure the loop looks at the queue every two seconds or on a kick. During
            // a back-off kicks are ignored, or each new event would trigger another try while
            // offline.
            const auto wait = std::chrono::milliseconds(backoff > 0 ? static_cast<int>(backoff * 1000) : 2000);
            // What an earlier run left in the queue goes at once.
            if (!first) wake_.wait_for(lock, wait, [this, backoff] { return stop_ || (kicked_ && backoff == 0); });
            first = false;
            if (stop_) break;
            kicked_ = false;
        }
        if (!services::ServicesConnection::Instance().Enabled()) continue;
        bool more = true, failed = false, stopping = false;
        while (more && !stopping) {
            more = SendOnce(db, sentUpTo, failed);
            std::lock_guard<std::mutex> lock(mutex_);
            // Asked after each batch, so a backlog of 20000 rows, which is 100 batches, does not
            // hold up Stop until its end.
            stopping = stop_;
        }
        if (stopping) break;
        // Offline: try again after 1, 2, 4 ... up to 30 seconds.
        backoff = failed ? (backoff == 0 ? 1 : std::min(30.0, backoff * 2)) : 0;
    }
    sqlite3_close(db);
}

void ServerAnalytics::DeleteAcknowledged() {
    const std::int64_t acked = acked_.load();
    if (!db_ || acked <= deletedUpTo_) return;
    const std::string del = "DELETE FROM queue WHERE seq <= " + std::to_string(acked);
    // After a failed delete deletedUpTo_ stays as it was, so the next call tries again.
    if (Exec(db_, del.c_str())) deletedUpTo_ = acked;
}

namespace {
std::string Params(const std::map<std::string, std::string>& values) {
    // The values sit in an object of their own, so a parameter called "name" or "time" cannot
    // clash with the event's fields.
    return nlohmann::json{{"params", values}}.dump();
}
}  // namespace

void ServerAnalytics::StartLevel(const std::string& a, const std::string& b) {
    Enqueue("StartLevel", Params({{"level01", a}, {"level02", b}}));
}
void ServerAnalytics::FinishLevel(const std::string& a, const std::string& b) {
    Enqueue("FinishLevel", Params({{"level01", a}, {"level02", b}}));
}
void ServerAnalytics::FailLevel(const std::string& a, const std::string& b) {
    Enqueue("FailLevel", Params({{"level01", a}, {"level02", b}}));
}
void ServerAnalytics::OnEvent(const std::string& name) { Enqueue(name, {}); }
void ServerAnalytics::OnEvent(const std::string& name, float value) {
    Enqueue(name, nlohmann::json{{"value", value}}.dump());
}
void ServerAnalytics::OnEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Enqueue(name, Params(values));
}
void ServerAnalytics::OnAdEvent(const std::string& form, const std::string& action, const std::string& type) {
    // The form becomes the event's name: ("banner", "click", "home") queues "banner" with the
    // params {"click": "home"}.
    Enqueue(form, Params({{action, type}}));
}
void ServerAnalytics::OnRecommendEvent(const std::string& name, const std::string& value) {
    Enqueue(name, Params({{name, value}}));
}
