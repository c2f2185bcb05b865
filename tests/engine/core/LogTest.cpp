/*
 * Checks that the log's minimum level filters messages before a replaceable sink sees them, and
 * that a call's arguments are joined into one text.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

TEST(LogTest, LinesBelowTheMinimumNeverReachTheSink) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::SetSink([&](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    LogLevel saved = Log::MinLevel();
    Log::SetMinLevel(LogLevel::Warning);
    Log::Info("hidden ", 1);
    Log::Warning("shown ", 2, '/', 3.5);
    Log::Error("also");
    Log::SetMinLevel(LogLevel::None);
    Log::Error("silenced");
    Log::SetMinLevel(saved);
    // The sink captures `lines` by reference, so it has to be replaced before the vector goes out
    // of scope.
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<LogLevel, std::string>{LogLevel::Warning, "shown 2/3.5"}));
    EXPECT_EQ(lines[1].first, LogLevel::Error);
}

}  // namespace
}  // namespace engine
