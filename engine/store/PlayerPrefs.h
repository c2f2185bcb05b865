// Process-wide preference store used by the game. Main thread only.
// Nothing is saved implicitly: call Save() at the points that must survive
// a kill (and before Open() replaces the store).
#pragma once

#include <string>

#include "engine/store/PrefStore.h"

namespace engine {

class PlayerPrefs {
public:
    // Replaces the current store; its unsaved changes are dropped.
    static void Open(const std::string& path);
    // A fresh, empty store in memory.
    static void UseMemory();
    // The current store; an in-memory one is created if nothing was opened.
    static PrefStore& Store();

    static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
    static int GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
    static std::string GetString(const std::string& key, const std::string& defaultValue) {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Flushes the store, or, while a SaveBatch lives, notes that a flush is due.
    static bool Save();
    // The same with the durable commit on a thread of its own (see
    // PrefStore::FlushInBackground), for a save made in a frame the player
    // watches: a failure is logged when the next flush waits for it.
    static void SaveInBackground();
    // The store waits for a file another program holds locked.
    static bool Waiting() { return Store().Waiting(); }
    static bool RetryOpen() { return Store().RetryOpen(); }
};

// Gathers the saves of a burst of work (the start-up) into one durable
// commit: while a batch lives, PlayerPrefs::Save() only notes that a flush is
// due; the outermost batch flushes once when it ends. Work that must be on
// disk before the batch ends calls PlayerPrefs::Store().Flush() itself.
class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // A batch is open.
    static bool Open();
};

}  // namespace engine
