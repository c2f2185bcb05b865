// Persistent key-value store of ints and texts kept in one SQLite file.
// All rows are read into memory at open; writes are buffered until Flush(),
// which commits them in a single transaction. Nothing is written implicitly,
// not even on destruction, so a process keeps exactly what it flushed.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class PrefStore {
public:
    // How long the constructor keeps trying a file another program holds locked.
    static constexpr std::chrono::milliseconds kLockWait{3000};

    // Opens or creates the file; "" or ":memory:" gives a store in memory.
    // A damaged file is moved aside and the store starts empty; a file that
    // cannot be opened for writing gives a store in memory. A file locked by
    // another program is tried for `lockWait`; if it stays locked the store
    // starts empty and waiting (see Waiting()). Never throws for a bad file:
    // every problem is logged instead.
    explicit PrefStore(std::string path, std::chrono::milliseconds lockWait = kLockWait);
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);

    // A key holding the other kind, or a value this store cannot read,
    // yields the default.
    int GetInt(const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every pending change in one transaction. On failure logs one
    // error, keeps the pending changes for a later retry and returns false.
    // A commit still under way in the background is finished first.
    bool Flush();
    // The same transaction, as durable, committed on a thread of its own so
    // that the caller does not wait for the disk: the pending changes are
    // handed over at once (readers here see them as before). The next
    // Flush(), FlushInBackground(), RetryOpen() or the store's end waits for
    // that commit; one that failed is logged then and its changes are
    // pending again. A store in memory or waiting for its file flushes at once.
    void FlushInBackground();
    // A commit was handed to the background and not waited for yet (it may be done).
    bool Committing() const { return writer_.joinable(); }

    const std::string& Path() const { return path_; }
    // True for stores asked to live in memory and for the fallback used when
    // the file could not be opened; such stores lose everything at exit.
    bool InMemory() const { return inMemory_; }

    // The file was locked by another program when the store opened: nothing
    // of it has been read yet, and changes stay pending until RetryOpen()
    // (which every Flush() also tries) gets the file.
    bool Waiting() const { return waiting_; }
    // One quick attempt at the locked file. On success the file's values
    // come in, with the changes made meanwhile on top, and those changes are
    // flushed. True when the store is on its file (or never waited).
    bool RetryOpen();

    // Test hook: called with 0, 1, 2, ... before each statement a flush runs
    // (the transaction's begin, each row, the commit), to stop a process
    // between any two of them. Empty to remove.
    static void SetStatementHook(std::function<void(int)> hook);
    // Test hook: called after each durable commit, with the file's path. Empty to remove.
    // Both are called on the committing thread: a commit in the background
    // calls the ones set when it was handed over.
    static void SetCommitHook(std::function<void(const std::string&)> hook);

private:
    // A row of a kind this store never writes (real, blob, null, an integer
    // beyond int): the key exists but neither getter can read it.
    struct Unreadable {};
    using Value = std::variant<Unreadable, int, std::string>;
    using Values = std::map<std::string, Value>;

    struct OpenResult;
    static OpenResult OpenFile(const std::string& path, int busyTimeoutMs);
    void OpenOrWait(std::chrono::milliseconds lockWait);
    void OpenMemory();
    // The pending changes taken for one transaction, with the probes of the
    // moment (a commit in the background must not look them up).
    struct Batch {
        std::vector<std::pair<std::string, std::optional<Value>>> rows;  // none: deleted
        bool clearAll = false;
        bool createTable = false;
        std::function<void(int)> statementHook;
        std::function<void(const std::string&)> commitHook;
        bool ok = false;
        std::string error;
    };
    Batch TakePending();
    // Runs the batch's transaction on `db`; touches nothing of the store.
    static void Write(sqlite3* db, const std::string& path, Batch& batch);
    // After a write: a failed batch's changes are pending again (where not
    // changed since) and one error is logged.
    bool Finish(Batch& batch);
    // Waits for the commit under way in the background, if any; false when it failed.
    bool Settle();
    template <typename T>
    bool Holds(const std::string& key, const T& value) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    bool waiting_ = false;
    Values values_;  // what a reader sees: the file's rows with pending changes applied
    // Keys changed since the last flush; each is written as its entry in
    // values_, or deleted when it has none.
    std::set<std::string> dirty_;
    bool clearAll_ = false;  // DeleteAll() not yet flushed; applied before dirty_
    // A new file gets its table in the transaction of its first flush: one
    // durable commit where creating it at open would make two.
    bool tableMissing_ = false;
    std::thread writer_;              // the commit under way in the background
    std::unique_ptr<Batch> inFlight_;  // what it writes
};

}  // namespace engine
