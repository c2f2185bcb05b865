// The process-wide store's save batch: the saves asked while a batch lives
// reach the disk in one commit when the outermost batch ends.
#include "engine/store/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "support/ResetWorld.h"

namespace engine {
namespace {

class SaveBatchTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetMinLevel(LogLevel::None);
        testing_support::ResetWorld();
        dir_ = std::filesystem::path(testing::TempDir()) / ("prefs-batch-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        PlayerPrefs::Open(File());
        PrefStore::SetCommitHook([this](const std::string&) { ++commits_; });
    }
    void TearDown() override {
        PrefStore::SetCommitHook(nullptr);
        testing_support::ResetWorld();
        std::filesystem::remove_all(dir_);
        Log::SetMinLevel(LogLevel::Info);
    }
    std::string File() const { return (dir_ / "prefs.sqlite").string(); }
    int OnDisk(const std::string& key) const { return PrefStore(File()).GetInt(key, -1); }

    std::filesystem::path dir_;
    int commits_ = 0;
};

TEST_F(SaveBatchTest, SavesInsideNestedBatchesCommitOnceWhenTheOutermostEnds) {
    {
        SaveBatch outer;
        PlayerPrefs::SetInt("a", 1);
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

}  // namespace
}  // namespace engine
