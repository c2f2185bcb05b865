// The host's start-up against a real store file: what it writes reaches the
// disk in one durable commit, on a fresh install and on a later start.
#include <gtest/gtest.h>

#include "engine/store/PrefStore.h"
#include "support/ResetWorld.h"
#include "support/ViewsFixture.h"

namespace {

using views_test::ViewsApp;

class StartUp : public ViewsApp {
protected:
    void TearDown() override {
        engine::PrefStore::SetCommitHook(nullptr);
        ViewsApp::TearDown();
    }
    // Starts the game and runs it until quiet; the commits made meanwhile.
    int CommitsOfAStart() {
        Open(1920, 1080);
        int commits = 0;
        engine::PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
        Launch(1920, 1080);
        engine::PrefStore::SetCommitHook(nullptr);
        return commits;
    }
    std::string StoreFile() const { return (dir / "data" / "prefs.sqlite").string(); }
};

TEST_F(StartUp, AFreshInstallWritesItsSettingsInOneCommit) {
    EXPECT_EQ(CommitsOfAStart(), 1);
    // What the start-up stored is on disk, not only in memory.
    engine::PrefStore fromDisk(StoreFile());
    EXPECT_TRUE(fromDisk.HasKey("Setting_Orientation"));
    EXPECT_EQ(fromDisk.GetInt("Setting_Orientation", -1), engine::PlayerPrefs::GetInt("Setting_Orientation", -2));
}

TEST_F(StartUp, ALaterStartCommitsAtMostOnce) {
    ASSERT_EQ(CommitsOfAStart(), 1);
    host.reset();
    testing_support::RestartWorld();
    EXPECT_LE(CommitsOfAStart(), 1);
}

// Saves outside the start-up are durable at once, as before.
TEST_F(StartUp, ASettingChangedAfterTheStartIsCommittedAtOnce) {
    CommitsOfAStart();
    int commits = 0;
    engine::PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
    SettingManager::Instance().SetFourColour(true);
    engine::PrefStore::SetCommitHook(nullptr);
    EXPECT_EQ(commits, 1);
    engine::PrefStore fromDisk(StoreFile());
    EXPECT_EQ(fromDisk.GetInt("Setting_FourColour", 0), 1);
}

}  // namespace
