// Settings defaults and their stored forms; the message bus's delivery rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/store/PlayerPrefs.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "support/ResetWorld.h"

// Checks the settings through their getters, setters and raw stored values, then the keys built
// for the store, and last the order in which the message bus delivers. Settings, preferences and
// bus are reached through singletons or static calls, so both fixtures call ResetWorld before a
// test to start without values or listeners left by the previous one. The bus tests post messages
// and compare logs or counters that the listeners fill through captured references.
class SettingManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
    }
    // Bound when the fixture is constructed, which is before SetUp runs, so ResetWorld has to
    // leave this same instance alive.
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
    // The 0 that turns left-hand mode on turns auto hint off, so no single constant means "on" for
    // every setter.
    sm.SetAutoHint(0);
    EXPECT_FALSE(sm.IsAutoHint());
    sm.SetSound(2);
    EXPECT_FALSE(sm.IsPlaySound());
}

TEST_F(SettingManagerTest, FirstOrientationReadFixesTheDefault) {
    // Has to be asked before the first GetScreenOrientation, because that read stores the default
    // it picked.
    EXPECT_FALSE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation));
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);
    EXPECT_TRUE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation));
    engine::Device::SetTablet(true);  // too late: the stored value wins
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);

    // A new memory store drops the saved orientation while the tablet flag stays set, so the next
    // read picks a default again, this time landscape.
    engine::PlayerPrefs::UseMemory();
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Landscape);
    sm.SetScreenOrientation(MyOrientation::Auto);
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Auto);
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, 9);  // a stray value reads as portrait
    EXPECT_EQ(sm.GetScreenOrientation(), MyOrientation::Portrait);
}

TEST_F(SettingManagerTest, SettersFlushAndAMismatchedKindReadsAsDefault) {
    sm.SetDifficulty(11);
    // Reads the engine store directly to show that the setter's value got there. The fall-back of
    // -1 differs from the default 10, so neither can pass for the 11.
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
    // The flag is set through a static call and belongs to no fixture, so it is put back for the
    // tests that follow.
    SettingManager::SetDeveloperMode(false);
}

TEST(PrefsKeyTest, NamesAndBuiltKeys) {
    EXPECT_STREQ(PrefsKey::GameData_Stacks, "GameData_Stacks");
    // The spelling is pinned because values saved under this name would not be found under
    // another.
    EXPECT_STREQ(PrefsKey::Player_Daily_TotoalCrown, "Player_Daily_TotoalCrown");
    // Month and day are not zero-padded: March gives 3, not 03.
    EXPECT_EQ(PrefsKey::DailyMonthKey(2024, 3), "Player_Daily_Month_2024_3");
    EXPECT_EQ(PrefsKey::OneDayAdTimesKey(2024, 3, 5), "Player_OneDayAdTimes2024-3-5");
}

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetWorld(); }
    // Listeners capture a test's locals by reference, so none may stay registered once the test
    // has returned.
    void TearDown() override { testing_support::ResetWorld(); }
};

TEST_F(EventManagerTest, DeliversAtOnceInRegistrationOrderWithPayload) {
    EventManager& bus = EventManager::Instance();
    std::vector<std::string> log;
    bus.AddListener(MsgType::Game_StateChange, [&](const Message& m) {
        const int* state = m.Get<int>();
        log.push_back("a" + std::to_string(state ? *state : -1));
    });
    bus.AddListener(MsgType::Game_StateChange, [&](const Message& m) { log.push_back(m.HasData() ? "b" : "b-"); });
    bus.PostMessageData(MsgType::Game_StateChange, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b"}));
    // Appends log[2] and log[3]: without a payload Get gives null, which the first listener logs
    // as -1.
    bus.PostMessage(MsgType::Game_StateChange);
    EXPECT_EQ(log.back(), "b-");
    EXPECT_EQ(log[2], "a-1");
}

TEST_F(EventManagerTest, NestedPostsAreDeliveredBeforeTheOuterReturns) {
    EventManager& bus = EventManager::Instance();
    std::vector<std::string> log;
    bus.AddListener("outer", [&](const Message&) {
        log.push_back("outer-start");
        bus.PostMessage("inner");
        log.push_back("outer-end");
    });
    bus.AddListener("inner", [&](const Message&) { log.push_back("inner"); });
    bus.PostMessage("outer");
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner", "outer-end"}));
}

TEST_F(EventManagerTest, HandlersAddedOrRemovedDuringDeliveryWaitForTheNextPost) {
    EventManager& bus = EventManager::Instance();
    int first = 0, late = 0;
    EventManager::ListenerId id = 0;
    id = bus.AddListener("m", [&](const Message&) {
        ++first;
        // The id is captured by reference because AddListener returns it only after the lambda has
        // been built.
        bus.RemoveListener("m", id);
        bus.AddListener("m", [&](const Message&) { ++late; });
    });
    bus.PostMessage("m");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    // Only the listener added during the first post is left now, so late rises to 1 and first
    // stays at 1.
    bus.PostMessage("m");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
    bus.ClearListeners();
    bus.PostMessage("m");
    EXPECT_EQ(late, 1);
    EXPECT_EQ(bus.ListenerCount("m"), 0u);
}
