/*
 * Checks ParseInteger against a table of texts: a plain decimal number inside the caller's bounds
 * comes back as a value, the other texts as an empty optional.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(ParseIntegerTest, TakesOnlyAWholeNumberInsideTheRange) {
    struct Case {
        const char* text;
        std::optional<long long> expected;  // within -5..2147483647
    };
    // 18446744073709551615 would wrap to -1 in 64 bits, which lies inside the bounds, so this row
    // tells a refused overflow from a wrapped one.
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
    // Converted to unsigned, -1 would equal the upper bound and pass.
    EXPECT_EQ(ParseInteger<unsigned long long>("-1", 0, ~0ULL), std::nullopt);
    // 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, inside 0..100.
    EXPECT_EQ(ParseInteger<int>("4294967297", 0, 100), std::nullopt);
}

}  // namespace
}  // namespace engine
