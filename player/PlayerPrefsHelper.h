// Thin access to the preference store: plain writes, and Save* writes that
// flush at once because they must survive a killed process.
#pragma once

#include <string>

class PlayerPrefsHelper {
public:
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);  // without flushing
    static void SaveInt(const std::string& key, int value);
    static void SaveString(const std::string& key, const std::string& value);
    // Flushed too, its durable commit made on a thread of its own.
    static void SaveStringInBackground(const std::string& key, const std::string& value);
    static bool Save();  // false when the store could not be written
};
