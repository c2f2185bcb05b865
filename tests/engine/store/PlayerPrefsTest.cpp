// The process-wide store: switching files, the in-memory store, and the save
// batch (the saves asked while a batch lives reach the disk in one commit
// when the outermost batch ends).
#include "engine/store/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "support/ResetWorld.h"

namespace engine {
namespace {

// Runs the process-wide store on a real file and counts its commits through a hook, so a test can
// tell a save that was only requested from one that reached the disk.
class SaveBatchTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetMinLevel(LogLevel::None);
        testing_support::ResetWorld();
        // The process id keeps test processes running at the same time apart. Ids can be reused,
        // so a leftover folder is removed before the new one is made.
        dir_ = std::filesystem::path(testing::TempDir()) / ("prefs-batch-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        PlayerPrefs::Open(File());
        // Installed after Open, so the count covers only what the test itself does from here on.
        PrefStore::SetCommitHook([this](const std::string&) { ++commits_; });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the reset and before the fixture
        // goes away. The folder is deleted only after the reset has let go of the store.
        PrefStore::SetCommitHook(nullptr);
        testing_support::ResetWorld();
        std::filesystem::remove_all(dir_);
        Log::SetMinLevel(LogLevel::Info);
    }
    std::string File() const { return (dir_ / "prefs.sqlite").string(); }
    // Opens a second store on the same file, so it sees committed values and not those still
    // pending in the process-wide one. A result of -1 means the key is not on disk.
    int OnDisk(const std::string& key) const { return PrefStore(File()).GetInt(key, -1); }

    std::filesystem::path dir_;
    int commits_ = 0;
};

TEST_F(SaveBatchTest, SavesInsideNestedBatchesCommitOnceWhenTheOutermostEnds) {
    {
        SaveBatch outer;
        PlayerPrefs::SetInt("a", 1);
        // Inside a batch a successful result means the save was accepted; the file is unchanged
        // until the outer batch ends.
        EXPECT_TRUE(PlayerPrefs::Save());
        {
            SaveBatch inner;
            PlayerPrefs::SetInt("b", 2);
            PlayerPrefs::Save();
        }
        EXPECT_EQ(commits_, 0) << "the inner batch's end is not the outermost";
        EXPECT_EQ(OnDisk("a"), -1);
        EXPECT_TRUE(SaveBatch::Open());
    }
    EXPECT_FALSE(SaveBatch::Open());
    // Both requests end up in one commit, which carries the keys set at either level.
    EXPECT_EQ(commits_, 1);
    EXPECT_EQ(OnDisk("a"), 1);
    EXPECT_EQ(OnDisk("b"), 2);
    // After the batch every save is durable at once again.
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    EXPECT_EQ(commits_, 2);
    EXPECT_EQ(OnDisk("c"), 3);
}

TEST_F(SaveBatchTest, ABatchWithNoSaveWritesNothing) {
    {
        SaveBatch batch;
        PlayerPrefs::SetInt("unsaved", 1);  // changed but never saved: stays pending, as without a batch
    }
    EXPECT_EQ(commits_, 0);
    EXPECT_EQ(OnDisk("unsaved"), -1);
}

// Every test gets its own folder; errors go to a sink instead of the console.
class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together give each test its own folder, even when
        // several test processes run at once.
        dir_ = std::filesystem::temp_directory_path() /
               ("prefstore-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "prefs.db").string();
        Log::SetSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Error) errors_.push_back(text);
        });
    }
    // Leave no store pointing into the folder being removed.
    void TearDown() override {
        testing_support::ResetWorld();
        // The sink captures this fixture and has to go before the fixture does. It is cleared
        // after the reset, so errors logged during the reset still reach it.
        Log::SetSink({});
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so cleanup cannot
        // fail the test.
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
    std::string path_;
    std::vector<std::string> errors_;
};

TEST_F(PlayerPrefsTest, OpenSwitchesFilesAndOnlySavedChangesStick) {
    const std::string first = (dir_ / "first.db").string();
    const std::string second = (dir_ / "second.db").string();

    PlayerPrefs::Open(first);
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetString("name", "Ann");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("level", 4);  // dropped by the next Open

    PlayerPrefs::Open(second);
    EXPECT_EQ(PlayerPrefs::Store().Path(), second);
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));

    PlayerPrefs::Open(first);
    // The value is 3, not 4: reopening reads the file, and the later change was never saved.
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetString("name", ""), "Ann");
    // A deletion is a pending change like any other, so it needs its own Save. The reopen below
    // shows that it reached the file and left the other key alone.
    PlayerPrefs::DeleteKey("name");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Open(first);
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_EQ(PlayerPrefs::GetInt("level", 0), 3);
}

TEST_F(PlayerPrefsTest, UseMemoryGivesAFreshStoreThatLeavesFilesAlone) {
    PlayerPrefs::Open(path_);
    PlayerPrefs::SetInt("x", 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::UseMemory();
    EXPECT_TRUE(PlayerPrefs::Store().InMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::SetInt("x", 2);
    // Clearing and saving the memory store succeeds without a file behind it. If it still pointed
    // at the old path, the stored x would be lost.
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Save());

    // Reads the file through a separate store: x is still 1, neither overwritten with 2 nor
    // deleted.
    PrefStore file(path_);
    EXPECT_EQ(file.GetInt("x", 0), 1);
}

}  // namespace
}  // namespace engine
