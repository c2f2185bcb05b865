/*
 * Pins the exact text of stored keys, because a changed name would leave values saved under the
 * old one unread.
 */
#include "player/PrefsKey.h"

#include <gtest/gtest.h>

TEST(PrefsKeyTest, NamesAndBuiltKeys) {
    EXPECT_STREQ(PrefsKey::GameData_Stacks, "GameData_Stacks");
    EXPECT_STREQ(PrefsKey::Player_Daily_TotoalCrown, "Player_Daily_TotoalCrown");
    EXPECT_EQ(PrefsKey::DailyMonthKey(2024, 3), "Player_Daily_Month_2024_3");
    EXPECT_EQ(PrefsKey::OneDayAdTimesKey(2024, 3, 5), "Player_OneDayAdTimes2024-3-5");
}
