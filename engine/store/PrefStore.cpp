#include "engine/store/PrefStore.h"

#include <sqlite3.h>

#include "engine/core/World.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Long enough to ride out another instance's flush, short enough that a stuck
// lock does not freeze the game.
constexpr int kBusyTimeoutMs = 250;

// Durability: rollback journal in TRUNCATE mode with synchronous=FULL. The
// journal and the database are synced before the commit point, and the commit
// point (truncating the journal) is synced too, so a kill or a power cut
// leaves either the old or the new state; a hot journal left by a kill is
// rolled back by the next open. Chosen over WAL because writes are rare and
// small, so WAL's faster commits buy nothing, while it needs a shared-memory
// -shm file (not available on every filesystem) and leaves a -wal file that
// has to travel with the database. TRUNCATE rather than DELETE because
// deleting the journal needs a directory sync to be durable, which FULL does
// not do.
constexpr const char* kJournalMode = "truncate";

// "value" has no declared type, so SQLite keeps what was bound: an int stays
// an int and a text such as "42" stays a text.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

bool IsMemoryPath(const std::string& path) { return path.empty() || path == ":memory:"; }

// Codes that blame the file's content. Anything else (permissions, I/O, locks,
// memory) is the environment's fault and must not cost the player the file.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:  // e.g. a "prefs" table of another shape: not our file
            return true;
        default:
            return false;
    }
}

// Another connection holds the file: nothing is wrong with it, only busy.
bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// What tests listen to: each statement, each commit.
struct Probes {
    static constexpr World::Place kWorldPlace{"the store's probes", World::Floor::Engine, World::Kind::Outside};
    std::function<void(int)> statement;
    std::function<void(const std::string&)> commit;
};
std::function<void(int)>& StatementHook() { return World::Get<Probes>().statement; }
std::function<void(const std::string&)>& CommitHook() { return World::Get<Probes>().commit; }

std::string Describe(sqlite3* db, int rc, const char* what) {
    std::string text = what;
    text += ": ";
    text += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    out.reset(stmt);
    return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames the file and its sidecars to "<path>.corrupt-<unix time>[...]" so
// the player's data can still be looked at, and the fresh file starts clean.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int n = 1; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        error = std::string("rename: ") + std::strerror(errno);
        return false;
    }
    movedTo = target;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (!Exists(side) || std::rename(side.c_str(), (target + suffix).c_str()) == 0) continue;
        // A stale journal beside the fresh file would be replayed onto it.
        if (std::remove(side.c_str()) != 0) {
            error = "cannot move or remove " + side + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

struct PrefStore::OpenResult {
    sqlite3* db = nullptr;  // set only when the file is open and fully read
    Values values;
    bool readOnly = false;
    bool damaged = false;
    bool locked = false;
    bool tableMissing = false;
    std::string error;
};

PrefStore::OpenResult PrefStore::OpenFile(const std::string& path, int busyTimeoutMs) {
    OpenResult result;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);  // open hands back a handle even when it fails
    auto fail = [&](int code, const char* what) {
        result.damaged = IsDamage(code);
        result.locked = IsLock(code);
        result.error = Describe(db.get(), code, what);
        return std::move(result);
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);

    // The first statements read the header, so they are where a file that is
    // not a database shows up.
    Stmt stmt;
    const std::string setJournal = std::string("PRAGMA journal_mode=") + kJournalMode;
    if ((rc = Prepare(db.get(), setJournal.c_str(), stmt)) != SQLITE_OK) return fail(rc, "journal_mode");
    if ((rc = sqlite3_step(stmt.get())) != SQLITE_ROW) return fail(rc, "journal_mode");
    if (const std::string mode = ColumnText(stmt.get(), 0); mode != kJournalMode) {
        Log::Warning("PrefStore: ", path, " kept journal mode ", mode);
    }
    stmt.reset();
    if ((rc = Exec(db.get(), "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous");

    if ((rc = Prepare(db.get(), "PRAGMA quick_check(1)", stmt)) != SQLITE_OK) return fail(rc, "quick_check");
    if ((rc = sqlite3_step(stmt.get())) != SQLITE_ROW) return fail(rc, "quick_check");
    if (const std::string verdict = ColumnText(stmt.get(), 0); verdict != "ok") {
        result.damaged = true;
        result.error = "quick_check: " + verdict;
        return result;
    }
    stmt.reset();

    // Only read here: a new file's table is made by its first flush.
    if ((rc = Prepare(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", stmt)) != SQLITE_OK)
        return fail(rc, "schema");
    if ((rc = sqlite3_step(stmt.get())) != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "schema");
    result.tableMissing = rc == SQLITE_DONE;
    stmt.reset();
    result.readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
    if (result.tableMissing) {
        result.db = db.release();
        return result;
    }
    if ((rc = Prepare(db.get(), "SELECT key, value FROM prefs", stmt)) != SQLITE_OK) return fail(rc, "load");
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Value value = Unreadable{};
        switch (sqlite3_column_type(stmt.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 number = sqlite3_column_int64(stmt.get(), 1);
                if (number >= INT_MIN && number <= INT_MAX) value = static_cast<int>(number);
                break;
            }
            case SQLITE_TEXT:
                value = ColumnText(stmt.get(), 1);
                break;
            default:
                break;
        }
        result.values.insert_or_assign(ColumnText(stmt.get(), 0), std::move(value));
    }
    if (rc != SQLITE_DONE) return fail(rc, "load");
    stmt.reset();

    result.db = db.release();
    return result;
}

PrefStore::PrefStore(std::string path, std::chrono::milliseconds lockWait) : path_(std::move(path)) {
    if (IsMemoryPath(path_)) {
        OpenMemory();
        return;
    }
    OpenOrWait(lockWait);
}

void PrefStore::OpenOrWait(std::chrono::milliseconds lockWait) {
    OpenResult result = OpenFile(path_, kBusyTimeoutMs);
    // Another program holding the file usually lets go soon: a backup, a
    // second copy of the game finishing its flush.
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    while (!result.db && result.locked && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result = OpenFile(path_, kBusyTimeoutMs);
    }
    if (!result.db && result.locked) {
        // Starting on an empty store here would hand the player a fresh
        // game and then overwrite the real one; wait for the file instead.
        waiting_ = true;
        Log::Error("PrefStore: ", path_, " is locked by another program (", result.error,
                   "); nothing is read or saved until it is free");
        return;
    }
    waiting_ = false;
    if (!result.db && result.damaged) {
        std::string movedTo;
        std::string moveError;
        if (!MoveAside(path_, movedTo, moveError)) {
            Log::Error("PrefStore: ", path_, " is damaged (", result.error, ") and could not be moved aside (",
                       moveError, "); using a store in memory, changes will not be saved");
            OpenMemory();
            return;
        }
        Log::Error("PrefStore: ", path_, " is damaged (", result.error, "); moved it to ", movedTo,
                   " and started empty");
        result = OpenFile(path_, kBusyTimeoutMs);
    }
    if (!result.db) {
        Log::Error("PrefStore: cannot open ", path_, " (", result.error,
                   "); using a store in memory, changes will not be saved");
        OpenMemory();
        return;
    }
    values_ = std::move(result.values);
    tableMissing_ = result.tableMissing;
    if (result.readOnly) {
        // Keep showing the player's values, but never pretend to save them.
        sqlite3_close_v2(result.db);
        Log::Error("PrefStore: ", path_, " is read-only; using its values in memory, changes will not be saved");
        OpenMemory();
        return;
    }
    db_ = result.db;
    Log::Debug("PrefStore: opened ", path_, " with ", values_.size(), " keys");
}

bool PrefStore::RetryOpen() {
    Settle();
    if (!waiting_) return true;
    // Only a cheap look while the lock lasts: the caller tries again later.
    if (OpenResult probe = OpenFile(path_, 0); probe.db) {
        sqlite3_close_v2(probe.db);
    } else if (probe.locked) {
        return false;
    }
    // What was changed while waiting goes on top of the file's values.
    Values pending;
    for (const std::string& key : dirty_)
        if (auto it = values_.find(key); it != values_.end()) pending.insert(*it);
    values_.clear();
    OpenOrWait(std::chrono::milliseconds(0));
    if (waiting_) {  // locked again in between
        values_ = std::move(pending);
        return false;
    }
    if (clearAll_) values_.clear();
    for (const std::string& key : dirty_) {
        if (auto it = pending.find(key); it != pending.end()) values_.insert_or_assign(key, it->second);
        else values_.erase(key);
    }
    Log::Info("PrefStore: ", path_, " is free again");
    Flush();
    return true;
}

void PrefStore::SetStatementHook(std::function<void(int)> hook) { StatementHook() = std::move(hook); }
void PrefStore::SetCommitHook(std::function<void(const std::string&)> hook) { CommitHook() = std::move(hook); }

PrefStore::~PrefStore() {
    Settle();
    if (!dirty_.empty() || clearAll_) {
        Log::Debug("PrefStore: closing ", path_, " without flushing ", dirty_.size(), " changes");
    }
    sqlite3_close_v2(db_);
}

void PrefStore::OpenMemory() {
    inMemory_ = true;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (rc == SQLITE_OK) rc = Exec(db.get(), kCreateTable);
    if (rc != SQLITE_OK) {
        // Reads and writes still work on values_; only Flush() will report it.
        Log::Error("PrefStore: cannot create a store in memory (", Describe(db.get(), rc, "open"), ")");
        return;
    }
    db_ = db.release();
}

// values_ mirrors the file plus pending changes, so a value equal to the one
// held needs no write (screens store their settings again each time they
// open, and each commit waits for the disk). A store waiting for its file has
// not read it: there every set is kept.
template <typename T>
bool PrefStore::Holds(const std::string& key, const T& value) const {
    if (waiting_) return false;
    const auto it = values_.find(key);
    const T* held = it != values_.end() ? std::get_if<T>(&it->second) : nullptr;
    return held && *held == value;
}

void PrefStore::SetInt(const std::string& key, int value) {
    if (Holds(key, value)) return;
    values_.insert_or_assign(key, value);
    dirty_.insert(key);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    if (Holds(key, value)) return;
    values_.insert_or_assign(key, value);
    dirty_.insert(key);
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

bool PrefStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void PrefStore::DeleteKey(const std::string& key) {
    // values_ mirrors the file plus pending changes, so an absent key has
    // nothing to delete on disk either.
    // A store waiting for its file has not read it: the key may be there.
    if (values_.erase(key) > 0 || waiting_) dirty_.insert(key);
}

void PrefStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool PrefStore::Flush() {
    Settle();
    if (dirty_.empty() && !clearAll_) return true;
    if (waiting_ && !RetryOpen()) {
        Log::Error("PrefStore: ", path_, " is still locked by another program; keeping ", dirty_.size(),
                   " changes for a later flush");
        return false;
    }
    if (!waiting_ && dirty_.empty() && !clearAll_) return true;  // RetryOpen() flushed them
    Batch batch = TakePending();
    if (db_) Write(db_, path_, batch);
    else batch.error = "no database";
    return Finish(batch);
}

void PrefStore::FlushInBackground() {
    Settle();
    if (dirty_.empty() && !clearAll_) return;
    if (waiting_ || inMemory_ || !db_) {
        Flush();
        return;
    }
    inFlight_ = std::make_unique<Batch>(TakePending());
    writer_ = std::thread([db = db_, path = path_, batch = inFlight_.get()] { Write(db, path, *batch); });
}

bool PrefStore::Settle() {
    if (!writer_.joinable()) return true;
    writer_.join();
    const std::unique_ptr<Batch> batch = std::move(inFlight_);
    return Finish(*batch);
}

PrefStore::Batch PrefStore::TakePending() {
    Batch batch;
    batch.rows.reserve(dirty_.size());
    for (const std::string& key : dirty_) {
        const auto it = values_.find(key);
        batch.rows.emplace_back(key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    batch.clearAll = clearAll_;
    batch.createTable = tableMissing_;
    batch.statementHook = StatementHook();
    batch.commitHook = CommitHook();
    dirty_.clear();
    clearAll_ = false;
    return batch;
}

bool PrefStore::Finish(Batch& batch) {
    if (batch.ok) {
        if (batch.createTable) tableMissing_ = false;
        return true;
    }
    // Statements that fail (a busy COMMIT in particular) can leave the
    // transaction open; close it so the retry starts clean.
    if (db_ && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    // values_ holds each key's newest value, the failed one where nothing changed it since.
    for (const auto& row : batch.rows) dirty_.insert(row.first);
    clearAll_ = clearAll_ || batch.clearAll;
    Log::Error("PrefStore: flushing ", path_, " failed (", batch.error, "); keeping ", dirty_.size(),
               " changes for a later flush");
    return false;
}

void PrefStore::Write(sqlite3* db, const std::string& path, Batch& batch) {
    int rc = SQLITE_OK;
    auto failed = [&](const char* what) { batch.error = Describe(db, rc, what); };
    int statement = 0;
    auto next = [&] {
        if (batch.statementHook) batch.statementHook(statement);
        ++statement;
    };
    // IMMEDIATE takes the write lock up front, so a busy file fails here
    // rather than halfway through.
    next();
    if ((rc = Exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return failed("begin");
    if (batch.createTable && (rc = Exec(db, kCreateTable)) != SQLITE_OK) return failed("create table");
    if (batch.clearAll) next();
    if (batch.clearAll && (rc = Exec(db, "DELETE FROM prefs")) != SQLITE_OK) return failed("delete all");

    Stmt upsert;
    Stmt erase;
    if ((rc = Prepare(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", upsert)) != SQLITE_OK)
        return failed("prepare insert");
    if ((rc = Prepare(db, "DELETE FROM prefs WHERE key = ?1", erase)) != SQLITE_OK) return failed("prepare delete");

    for (const auto& [key, value] : batch.rows) {
        sqlite3_stmt* stmt = value ? upsert.get() : erase.get();
        sqlite3_reset(stmt);
        rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK && value) {
            if (const int* number = std::get_if<int>(&*value)) {
                rc = sqlite3_bind_int(stmt, 2, *number);
            } else if (const std::string* text = std::get_if<std::string>(&*value)) {
                rc = sqlite3_bind_text64(stmt, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                rc = sqlite3_bind_null(stmt, 2);  // unreachable: only loaded rows are unreadable
            }
        }
        if (rc != SQLITE_OK) return failed("bind");
        next();
        if ((rc = sqlite3_step(stmt)) != SQLITE_DONE) return failed(stmt == erase.get() ? "delete" : "insert");
    }
    upsert.reset();
    erase.reset();

    next();
    if ((rc = Exec(db, "COMMIT")) != SQLITE_OK) return failed("commit");
    batch.ok = true;
    if (batch.commitHook) batch.commitHook(path);
}

}  // namespace engine
