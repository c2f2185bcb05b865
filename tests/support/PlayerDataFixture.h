// A fresh world for the player's records: an empty store in memory, no
// profile, no registered texts, a fixed local clock and captured error lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "support/ResetWorld.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "player/PlayerClock.h"
#include "player/PlayerManager.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

// Readable failure messages for the records.
inline void PrintTo(const SuitStatistics& s, std::ostream* out) { *out << s.ToJson().dump(); }
inline void PrintTo(const DataScore& s, std::ostream* out) { *out << s.ToJson().dump(); }

namespace player_testing {

// The folder of packaged assets of this source tree.
inline std::string PackagedAssetRoot() {
    return (std::filesystem::path(SPIDER_SOURCE_DIR) / "assets").string();
}

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        engine::Resources::SetAssetRoot(PackagedAssetRoot());
        SetToday(2024, 3, 5);
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
    }

    void TearDown() override {
        engine::Log::SetSink({});
        testing_support::ResetWorld();
        if (!path.empty()) std::filesystem::remove(path);
    }

    static void SetToday(int year, int month, int day, int hour = 12) {
        PlayerClock::SetNow(LocalDateTime{year, month, day, hour, 0, 0});
    }

    static std::string Text(const std::string& key) { return PlayerPrefsHelper::GetString(key, "<absent>"); }
    static int Int(const std::string& key) { return PlayerPrefsHelper::GetInt(key, -999); }

    // A store in a file, so a test can drop what was not flushed (a killed
    // process) by opening the file again.
    std::string OpenFileStore() {
        path = (std::filesystem::path(::testing::TempDir()) /
                ("player_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db"))
                   .string();
        std::filesystem::remove(path);
        engine::PlayerPrefs::Open(path);
        return path;
    }
    void SimulateKill() {
        PlayerManager::ResetInstance();
        engine::PlayerPrefs::Open(path);
    }

    std::vector<std::string> errors;
    std::string path;
};

}  // namespace player_testing
