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
    static bool Save() { return Store().Flush(); }
    // The store waits for a file another program holds locked.
    static bool Waiting() { return Store().Waiting(); }
    static bool RetryOpen() { return Store().RetryOpen(); }
};

}  // namespace engine
