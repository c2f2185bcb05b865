// Settings defaults and their stored forms.
#include "player/SettingManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Device.h"
#include "engine/store/PlayerPrefs.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "support/ResetWorld.h"

class SettingManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
    }
    SettingManager& sm = SettingManager::Instance();
};

TEST_F(SettingManagerTest, DefaultsOnAFreshInstall) {
    EXPECT_EQ(sm.GetLanguage(), "");
    EXPECT_EQ(sm.GetDifficulty(), 10);
    EXPECT_EQ(sm.GetGameSelected(), 2);
    EXPECT_TRUE(sm.IsAutoHint());
    EXPECT_TRUE(sm.IsPlaySound());
    EXPECT_FALSE(sm.IsLeftHand());
    EXPECT_FALSE(sm.IsRestrictedDeal());
}

TEST_F(SettingManagerTest, OnOffMeaningOfStoredValues) {
    sm.SetLeftHand(0);
    EXPECT_TRUE(sm.IsLeftHand());
    sm.SetLeftHand(2);
    EXPECT_FALSE(sm.IsLeftHand());
    sm.SetRestrictedDeal(0);
    EXPECT_TRUE(sm.IsRestrictedDeal());
    sm.SetAutoHint(0);
    EXPECT_FALSE(sm.IsAutoHint());
    sm.SetSound(2);
    EXPECT_FALSE(sm.IsPlaySound());
}

TEST_F(SettingManagerTest, FirstOrientationReadFixesTheDefault) {
    EXPECT_FALSE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation));
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);
    EXPECT_TRUE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation));
    engine::Device::SetTablet(true);  // too late: the stored value wins
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);

    engine::PlayerPrefs::UseMemory();
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Landscape);
    sm.SetScreenOrientation(MyOrientation::Auto);
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Auto);
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, 9);  // a stray value reads as portrait
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);
}

TEST_F(SettingManagerTest, SettersFlushAndAMismatchedKindReadsAsDefault) {
    sm.SetDifficulty(11);
    EXPECT_EQ(engine::PlayerPrefs::Store().GetInt(PrefsKey::Setting_Difficulty, -1), 11);
    PlayerPrefsHelper::SaveString(PrefsKey::Setting_Sound, "loud");
    EXPECT_TRUE(sm.IsPlaySound());
}

TEST_F(SettingManagerTest, DeveloperSwitchesNeedDeveloperMode) {
    sm.SetDeveloperWin(0);
    EXPECT_EQ(sm.GetDeveloperWin(), 0);
    EXPECT_FALSE(SettingManager::IsDeveloperMode());
    SettingManager::SetDeveloperMode(true);
    EXPECT_TRUE(SettingManager::IsDeveloperMode());
    SettingManager::SetDeveloperMode(false);
}

// A screen opening sets its switches from the settings: the default of a
// setting never stored is not written (no commit), any other value is, and the
// default is written once the setting holds something else.
TEST_F(SettingManagerTest, StoringTheDefaultOfAnUnstoredSettingWritesNothing) {
    struct Case {
        const char* key;
        std::function<void(int)> set;
        int defaultValue, other;
    };
    const Case cases[] = {
        {PrefsKey::Setting_Difficulty, [&](int v) { sm.SetDifficulty(v); }, 10, 11},
        {PrefsKey::Setting_GameSelected, [&](int v) { sm.SetGameSelected(v); }, 2, 1},
        {PrefsKey::Setting_AutoHint, [&](int v) { sm.SetAutoHint(v); }, 1, 0},
        {PrefsKey::Setting_Sound, [&](int v) { sm.SetSound(v); }, 1, 0},
        {PrefsKey::Setting_LeftHand, [&](int v) { sm.SetLeftHand(v); }, 1, 0},
        {PrefsKey::Setting_RestrictedDeal, [&](int v) { sm.SetRestrictedDeal(v); }, 1, 0},
        {PrefsKey::Setting_WinnableMark, [&](int v) { sm.SetWinnableMark(v == 1); }, 1, 0},
        {PrefsKey::Setting_FourColour, [&](int v) { sm.SetFourColour(v == 1); }, 0, 1},
        {PrefsKey::Setting_LargeIndex, [&](int v) { sm.SetLargeIndex(v == 1); }, 0, 1},
        {PrefsKey::Setting_DeveloperWin, [&](int v) { sm.SetDeveloperWin(v); }, 1, 0},
        {PrefsKey::Setting_DeveloperMoveCard, [&](int v) { sm.SetDeveloperMoveCard(v); }, 1, 0},
        {PrefsKey::Setting_DeveloperPlayCard, [&](int v) { sm.SetDeveloperPlayCard(v); }, 1, 0},
    };
    auto& store = engine::PlayerPrefs::Store();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(c.defaultValue);
        EXPECT_FALSE(PlayerPrefsHelper::HasKey(c.key));
        c.set(c.other);
        EXPECT_EQ(store.GetInt(c.key, -1), c.other);
        c.set(c.defaultValue);
        EXPECT_EQ(store.GetInt(c.key, -1), c.defaultValue);
    }
}
