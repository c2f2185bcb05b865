#include "services/SolitaireAnalytics.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

TEST(SolitaireAnalytics, EventsGoToTheLogAsInfoLines) {
    LogCapture log;
    SolitaireAnalytics::LevelStart(1203, 0);
    SolitaireAnalytics::LevelReplay(1203, 0);
    SolitaireAnalytics::LevelComplete(7, 1);
    SolitaireAnalytics::LogEvent("daily_open");
    ASSERT_EQ(log.lines.size(), 4u);
    for (const auto& line : log.lines) EXPECT_EQ(line.first, engine::LogLevel::Info) << line.second;
    EXPECT_EQ(log.lines[0].second, "[Analytics] level_start code=1203 type=0");
    EXPECT_EQ(log.lines[1].second, "[Analytics] level_replay code=1203 type=0");
    EXPECT_EQ(log.lines[2].second, "[Analytics] level_complete code=7 type=1");
    EXPECT_EQ(log.lines[3].second, "[Analytics] daily_open");
}

}  // namespace
