/*
 * Exercises the small engine helpers one by one: colours, rectangles, integer parsing, logging and
 * sound requests. The parsing tests loop over tables and add the failing text to the message. The
 * log and audio tests change process-wide state, so they undo their changes before they end, or
 * later tests would write into locals that are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Vec2.h"
#include "engine/core/Rect.h"
#include "engine/core/Color.h"
#include "engine/core/NumberText.h"

namespace engine {
namespace {

TEST(ColorTest, FromHtmlReadsSixOrEightHexDigitsAndFallsBackToWhite) {
    struct Case {
        const char* html;
        Color expected;
    };
    // Each pair of digits is one channel over 255, in upper or lower case: 0x80 is 128. The white
    // rows cover a non-hex digit, a missing hash, three digits, seven digits and no text.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff80", {0, 1, 128 / 255.0f, 1}},
        {"#0000FF40", {0, 0, 1, 64 / 255.0f}},
        {"#GG0000", Color::White()},
        {"FF000000", Color::White()},
        {"#FFF", Color::White()},
        {"#FF00000", Color::White()},
        {"", Color::White()},
    };
    for (const Case& c : cases) {
        Color got = Color::FromHtml(c.html);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.html;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.html;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.html;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.html;
    }
}

TEST(RectTest, ContainsIncludesTheEdges) {
    // Position 10, 20 and size 30, 40 put the far corner at 40, 60 and the centre at 10 + 15, 20 +
    // 20.
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({40, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_FALSE(r.Contains({20, 60.1f}));
    EXPECT_EQ(r.Center(), (Vec2{25, 40}));
}

TEST(ParseIntegerTest, TakesOnlyAWholeNumberInsideTheRange) {
    struct Case {
        const char* text;
        std::optional<long long> expected;  // within -5..2147483647
    };
    // A number out of range is refused, not clamped. 18446744073709551615 matters most: wrapped
    // into a signed 64-bit value it would be -1, which lies inside the range.
    const Case cases[] = {
        {"0", 0},
        {"-5", -5},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-6", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3x", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger<long long>(c.text, -5, 2147483647), c.expected) << "'" << c.text << "'";
    // Unsigned: no sign at all, and the full width is reachable.
    EXPECT_EQ(ParseInteger<unsigned long long>("18446744073709551615", 0, ~0ULL), ~0ULL);
    // Wrapped to unsigned, -1 would equal the upper limit and pass, so the sign itself must be
    // refused.
    EXPECT_EQ(ParseInteger<unsigned long long>("-1", 0, ~0ULL), std::nullopt);
    // This is 2^32 + 1. Cut to 32 bits it would be 1 and fit 0 to 100, so the range must be
    // checked before narrowing.
    EXPECT_EQ(ParseInteger<int>("4294967297", 0, 100), std::nullopt);
}

TEST(LogTest, LinesBelowTheMinimumNeverReachTheSink) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::SetSink([&](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    // The level is shared by the process and is put back below.
    LogLevel saved = Log::MinLevel();
    Log::SetMinLevel(LogLevel::Warning);
    Log::Info("hidden ", 1);
    Log::Warning("shown ", 2, '/', 3.5);
    Log::Error("also");
    // At this level even errors are dropped.
    Log::SetMinLevel(LogLevel::None);
    Log::Error("silenced");
    Log::SetMinLevel(saved);
    // The sink refers to the local vector and must not outlive it.
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 2u);
    // The arguments are joined with nothing between them, so the space comes from the first one.
    EXPECT_EQ(lines[0], (std::pair<LogLevel, std::string>{LogLevel::Warning, "shown 2/3.5"}));
    EXPECT_EQ(lines[1].first, LogLevel::Error);
}

TEST(AudioTest, RequestsReachTheDeviceAndAreTakenOnce) {
    struct Recorder : AudioDevice {
        explicit Recorder(std::vector<std::string>* out) : out_(out) {}
        void Play(const std::string& name) override { out_->push_back(name); }
        std::vector<std::string>* out_;
    };
    std::vector<std::string> played;
    // Drop requests left by earlier tests, which would otherwise show up in the list compared
    // below.
    Audio::TakeRequested();
    Audio::Play("silent");
    Audio::SetDevice(std::make_unique<Recorder>(&played));
    Audio::Play("deal");
    Audio::Play("flip");
    Audio::SetDevice(nullptr);
    EXPECT_EQ(played, (std::vector<std::string>{"deal", "flip"}));
    EXPECT_EQ(Audio::TakeRequested(), (std::vector<std::string>{"silent", "deal", "flip"}));
    EXPECT_TRUE(Audio::Requested().empty());
}

}  // namespace
}  // namespace engine
