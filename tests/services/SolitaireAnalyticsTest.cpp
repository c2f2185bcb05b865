/*
 * Checks the text of analytics events in the log and the keys built from level numbers and days.
 * The first test sends events before and after Init and looks for their lines in order; the second
 * calls the key functions directly, with values at the edges of their ranges.
 */
#include "services/SolitaireAnalytics.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "support/ResetWorld.h"

namespace {

TEST(SolitaireAnalytics, EventsGoToTheLogAsInfoLines) {
    testing_support::ResetWorld();
    LogCapture log;
    SolitaireAnalytics::LevelStart(1203, 0);
    SolitaireAnalytics::LevelReplay(1203, 0);
    // Reported before the back-ends start: kept, then written in order.
    SolitaireAnalytics::Init();
    SolitaireAnalytics::LevelComplete(7, 1);
    SolitaireAnalytics::LogEvent("daily_open");
    std::vector<std::string> info;
    for (const auto& line : log.lines)
        if (line.first == engine::LogLevel::Info) info.push_back(line.second);
    const std::vector<std::string> want = {"[Analytics] Level_Start", "[Analytics] Level_Replay",
                                           "[Analytics] level_complete DailyLevel_01 L00007",
                                           "[Analytics] daily_open daily_open=daily_open"};
    // Moves on only when the next wanted line turns up, so other info lines may stand between
    // them, but a missing or swapped one leaves the count short.
    std::size_t at = 0;
    for (const std::string& line : info)
        if (at < want.size() && line == want[at]) ++at;
    EXPECT_EQ(at, want.size()) << "in this order among the info lines";
    testing_support::ResetWorld();
}

TEST(SolitaireAnalytics, LevelGroupsIndexesAndDayLogins) {
    // Groups span 500 levels. With 0 as second argument 500 still ends group 01 and 501 opens 02;
    // with 1, level 1000 is already in 03.
    EXPECT_EQ(SolitaireAnalytics::GroupKey(500, 0), "MainLevel_01");
    EXPECT_EQ(SolitaireAnalytics::GroupKey(501, 0), "MainLevel_02");
    EXPECT_EQ(SolitaireAnalytics::GroupKey(1000, 1), "DailyLevel_03");
    EXPECT_EQ(SolitaireAnalytics::IndexKey(7), "L00007");
    // Day 0 has no event, and a day between milestones keeps the last one reached: 12 still gives
    // day7_login, 13 gives day14_login.
    const std::pair<int, const char*> days[] = {{0, ""},           {1, "day2_login"},  {5, "day6_login"},
                                                {6, "day7_login"}, {12, "day7_login"}, {13, "day14_login"},
                                                {29, "day30_login"}, {59, "day60_login"}, {89, "day90_login"}};
    for (auto& [d, name] : days) EXPECT_EQ(SolitaireAnalytics::DayLoginEvent(d), name) << d;
}

}  // namespace
