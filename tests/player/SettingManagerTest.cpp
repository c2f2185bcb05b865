// Settings defaults and their stored forms.
#include "player/SettingManager.h"

#include <gtest/gtest.h>

#include <utility>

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
    // The reference is bound when the fixture is constructed, before SetUp runs, so ResetWorld
    // must leave this instance alive.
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
    // Zero does not mean the same for each setting: it turns left hand and restricted deal on, but
    // automatic hints off.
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
    // The key is absent until the getter runs, and reading is what writes it. The first read
    // therefore settles the orientation for later ones.
    EXPECT_FALSE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation));
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);
    EXPECT_TRUE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation));
    engine::Device::SetTablet(true);  // too late: the stored value wins
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);

    // With a fresh store the default is chosen again, and the device now counts as a tablet, so it
    // becomes landscape.
    engine::PlayerPrefs::UseMemory();
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Landscape);
    sm.SetScreenOrientation(MyOrientation::Auto);
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Auto);
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, 9);  // a stray value reads as portrait
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);
}

TEST_F(SettingManagerTest, SettersFlushAndAMismatchedKindReadsAsDefault) {
    sm.SetDifficulty(11);
    // Asks the store directly, with a fallback of -1 that would show if the setter had not written
    // the value.
    EXPECT_EQ(engine::PlayerPrefs::Store().GetInt(PrefsKey::Setting_Difficulty, -1), 11);
    // Text under a key that is read as a number is treated as no value, so sound keeps its default
    // of on.
    PlayerPrefsHelper::SaveString(PrefsKey::Setting_Sound, "loud");
    EXPECT_TRUE(sm.IsPlaySound());
}

TEST_F(SettingManagerTest, DeveloperSwitchesNeedDeveloperMode) {
    sm.SetDeveloperWin(0);
    EXPECT_EQ(sm.GetDeveloperWin(), 0);
    EXPECT_FALSE(SettingManager::IsDeveloperMode());
    // The mode is a static switch, not a setting of this object, so it is put back to off before
    // the test ends.
    SettingManager::SetDeveloperMode(true);
    EXPECT_TRUE(SettingManager::IsDeveloperMode());
    SettingManager::SetDeveloperMode(false);
}

// The start-up stores the defaults of the settings never stored (the screens
// then set them again as they open with no change to commit) and keeps what
// the player chose.
TEST_F(SettingManagerTest, StoredDefaultsReadTheSameAndKeepThePlayersChoices) {
    // Both choices are made before StoreDefaults, which must fill in the missing keys and leave
    // these two at 0. For sound the difference shows, as its default is on.
    sm.SetSound(0);
    sm.SetDeveloperWin(0);
    sm.StoreDefaults();
    auto& store = engine::PlayerPrefs::Store();
    // Sound and DeveloperWin hold the choices made above and the other entries are defaults. A
    // stored 1 means on for AutoHint but off for LeftHand and RestrictedDeal.
    const std::pair<const char*, int> expected[] = {
        {PrefsKey::Setting_Difficulty, 10},      {PrefsKey::Setting_GameSelected, 2},
        {PrefsKey::Setting_AutoHint, 1},         {PrefsKey::Setting_WinnableMark, 1},
        {PrefsKey::Setting_Sound, 0},            {PrefsKey::Setting_LeftHand, 1},
        {PrefsKey::Setting_RestrictedDeal, 1},   {PrefsKey::Setting_FourColour, 0},
        {PrefsKey::Setting_LargeIndex, 0},       {PrefsKey::Setting_DeveloperWin, 0},
        {PrefsKey::Setting_DeveloperMoveCard, 1}, {PrefsKey::Setting_DeveloperPlayCard, 1},
    };
    // No expected value is -1, so a key that was not stored fails here and is named in the
    // message.
    for (const auto& [key, value] : expected) EXPECT_EQ(store.GetInt(key, -1), value) << key;
    // What a fresh install reads is unchanged by them.
    EXPECT_EQ(sm.GetGameSelected(), 2);
    EXPECT_TRUE(sm.IsAutoHint());
    EXPECT_FALSE(sm.IsLeftHand());
    EXPECT_FALSE(sm.IsRestrictedDeal());
    EXPECT_FALSE(sm.IsFourColour());
    EXPECT_TRUE(sm.IsWinnableMark());
}
