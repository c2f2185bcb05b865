// Persistent key-value store of ints and texts kept in one SQLite file.
// All rows are read into memory at open; writes are buffered until Flush(),
// which commits them in a single transaction. Nothing is written implicitly,
// not even on destruction, so a process keeps exactly what it flushed.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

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
    bool Flush();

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
    bool WritePending(std::string& error);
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
};

}  // namespace engine
