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
    std::size_t at = 0;
    for (const std::string& line : info)
        if (at < want.size() && line == want[at]) ++at;
    EXPECT_EQ(at, want.size()) << "in this order among the info lines";
    testing_support::ResetWorld();
}

}  // namespace
