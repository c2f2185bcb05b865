/*
 * Keeps received events and named counters in one SQLite file and counts an event only when its
 * row is new. Open() prepares the tables and two statements, which AddEvents() and Count() reuse
 * until Close() frees them. AddEvents() writes a batch's rows and the counter sums they cause in
 * one transaction, so both are kept or dropped together. The public methods share the connection
 * and the statements and therefore take the same mutex.
 */
#include "tools/services/ServicesStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <utility>

namespace services_server {

namespace {
// SQLite treats NULLs as distinct in a UNIQUE constraint, so only rows with both a client and a
// seq can clash. An event lacking either is stored each time it arrives.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  client TEXT, seq INTEGER, name TEXT NOT NULL, body TEXT NOT NULL, received INTEGER NOT NULL,"
    "  UNIQUE (client, seq));";
}  // namespace

ServicesStore::~ServicesStore() { Close(); }

// Takes no lock itself: Open() and AddEvents() call it with mutex_ already held, and a std::mutex
// cannot be locked twice by one thread.
bool ServicesStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool ServicesStore::Open(const std::string& dataDir, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot create " + dataDir + ": " + ec.message();
        return false;
    }
    const std::string path = dataDir + "/services.sqlite";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // A failed open normally still yields a handle, and the message has to be read from it
        // before it is closed.
        error = "cannot open " + path + ": " + sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL with a full sync: each acknowledged batch is on the disk, and
    // readers (a status request) do not wait for a writer.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=FULL;") || !Exec(kSchema)) {
        error = path + " is not a usable database: " + sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // OR IGNORE keeps the time of the first start; later starts find the row and leave it alone.
    const std::string created = "INSERT OR IGNORE INTO counters VALUES ('created', " +
                                std::to_string(static_cast<long long>(std::time(nullptr))) + ");";
    Exec(created.c_str());
    sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO events (client, seq, name, body, received) VALUES (?, ?, ?, ?, ?)",
                       -1, &insert_, nullptr);
    // The first bump of a name inserts its row, a later one adds to it: 5 stored and 3 bound gives
    // 8.
    sqlite3_prepare_v2(db_,
                       "INSERT INTO counters VALUES (?, ?) ON CONFLICT(name) DO UPDATE SET value = value + excluded.value",
                       -1, &bump_, nullptr);
    if (!insert_ || !bump_) {
        error = std::string("cannot prepare the statements: ") + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void ServicesStore::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Statements go before the connection, since sqlite3_close() refuses while one is unfinalized.
    // The pointers are nulled so that a second call, such as the destructor's, does nothing.
    if (insert_) sqlite3_finalize(insert_);
    if (bump_) sqlite3_finalize(bump_);
    insert_ = bump_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int ServicesStore::AddEvents(const std::vector<StoredEvent>& events) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) return -1;
    // IMMEDIATE takes the write lock now, so waiting for another connection happens before any row
    // is written.
    if (!Exec("BEGIN IMMEDIATE;")) return -1;
    const sqlite3_int64 now = static_cast<sqlite3_int64>(std::time(nullptr));
    int added = 0;
    std::int64_t attribution = 0, impressions = 0, revenueMicros = 0;
    bool ok = true;
    for (const StoredEvent& e : events) {
        sqlite3_reset(insert_);
        if (e.client.empty()) sqlite3_bind_null(insert_, 1);
        else sqlite3_bind_text(insert_, 1, e.client.data(), static_cast<int>(e.client.size()), SQLITE_STATIC);
        if (e.seq) sqlite3_bind_int64(insert_, 2, *e.seq);
        else sqlite3_bind_null(insert_, 2);
        sqlite3_bind_text(insert_, 3, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 4, e.body.data(), static_cast<int>(e.body.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 5, now);
        if (sqlite3_step(insert_) != SQLITE_DONE) {
            ok = false;
            break;
        }
        // An event sent again is neither stored nor counted twice.
        if (sqlite3_changes(db_) == 0) continue;
        ++added;
        if (e.attribution) ++attribution;
        // Tests that a revenue is present, not that it is above zero: a reported 0 still counts as
        // an impression.
        if (e.revenueMicros) ++impressions, revenueMicros += *e.revenueMicros;
    }
    sqlite3_reset(insert_);
    // The bound text points into the caller's events, so the bindings must not outlive this call.
    sqlite3_clear_bindings(insert_);
    const std::pair<const char*, std::int64_t> bumps[] = {
        {"events", added}, {"attribution", attribution}, {"impressions", impressions}, {"revenueMicros", revenueMicros}};
    for (const auto& [counter, by] : bumps) {
        if (!ok || by == 0) continue;
        sqlite3_reset(bump_);
        sqlite3_bind_text(bump_, 1, counter, -1, SQLITE_STATIC);
        sqlite3_bind_int64(bump_, 2, by);
        ok = sqlite3_step(bump_) == SQLITE_DONE;
        sqlite3_reset(bump_);
    }
    if (!ok || !Exec("COMMIT;")) {
        // Reached after a failed step, where COMMIT is not tried, or after a failed COMMIT.
        // Without it the transaction could stay open and block the next BEGIN.
        Exec("ROLLBACK;");
        return -1;
    }
    return added;
}

// Shares bump_ with AddEvents(), hence the lock. With no BEGIN around it, the step commits by
// itself; a failure is not reported.
void ServicesStore::Count(const std::string& counter) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) return;
    sqlite3_reset(bump_);
    sqlite3_bind_text(bump_, 1, counter.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(bump_, 2, 1);
    sqlite3_step(bump_);
    sqlite3_reset(bump_);
}

StoreCounts ServicesStore::Counts() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counters without a row yet stay at zero, as do all of them when no database is open.
    StoreCounts c;
    if (!db_) return c;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT name, value FROM counters", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::int64_t v = sqlite3_column_int64(st, 1);
        if (name == "events") c.events = v;
        else if (name == "adRequests") c.adRequests = v;
        else if (name == "configRequests") c.configRequests = v;
        else if (name == "campaignRequests") c.campaignRequests = v;
        else if (name == "contentRequests") c.contentRequests = v;
        else if (name == "attribution") c.attribution = v;
        else if (name == "impressions") c.impressions = v;
        else if (name == "revenueMicros") c.revenueMicros = v;
        else if (name == "created") c.created = v;
    }
    sqlite3_finalize(st);
    return c;
}

}  // namespace services_server
