/*
 * Checks how stored remote values are read back as numbers or strings, and how option strings are
 * split into maps or pair lists. Remote values live in static state that outlasts a test, so the
 * number cases reset the world after each one and the string test clears the store itself. The
 * option parsers work only on the text they are given and need no set-up.
 */
#include "services/AdConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ResetWorld.h"

namespace {

struct RemoteIntCase {
    const char* name;
    std::optional<std::string> stored;  // none: the key is absent
    int expected;
};

class AdConfigRemoteInt : public ::testing::TestWithParam<RemoteIntCase> {
protected:
    void TearDown() override { testing_support::ResetWorld(); }
};

TEST_P(AdConfigRemoteInt, ConvertsAWholeNumberAndElseAnswersTheDefault) {
    const RemoteIntCase& c = GetParam();
    // An absent key and a stored empty text are different cases, though both end in the default.
    if (c.stored) AdConfig::SetRemoteValue("interval", *c.stored);
    // The default 7 matches no stored number, so it shows that conversion failed. "12px" gives 7
    // and not 12, and a number too large for an int gives 7 as well.
    EXPECT_EQ(AdConfig::GetRemoteInt("interval", 7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, AdConfigRemoteInt,
                         ::testing::Values(RemoteIntCase{"Absent", std::nullopt, 7}, RemoteIntCase{"Number", "42", 42},
                                           RemoteIntCase{"Negative", "-3", -3}, RemoteIntCase{"Empty", "", 7},
                                           RemoteIntCase{"TrailingText", "12px", 7}, RemoteIntCase{"Word", "ten", 7},
                                           RemoteIntCase{"TooLarge", "99999999999999999999", 7}),
                         [](const ::testing::TestParamInfo<RemoteIntCase>& p) { return std::string(p.param.name); });

TEST(AdConfig, StringsAnswerTheStoredValueUntilCleared) {
    EXPECT_EQ(AdConfig::GetRemoteString("banner", "off"), "off");
    AdConfig::SetRemoteValue("banner", "on");
    EXPECT_EQ(AdConfig::GetRemoteString("banner", "off"), "on");
    EXPECT_EQ(AdConfig::GetRemoteString("other", "x"), "x") << "other keys keep their defaults";
    AdConfig::Clear();
    EXPECT_EQ(AdConfig::GetRemoteString("banner", "off"), "off");
}

TEST(AdConfig, OptionStringsParseByTheirRules) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> want;
    };
    // Empty items are skipped. "x" has no "=" and "=3" has no name, so both are dropped, while
    // "y=" stays with an empty value. The redirect_url value keeps its second "=".
    const Case cases[] = {
        {"banner_on=1;full_on=true", {{"banner_on", "1"}, {"full_on", "true"}}},
        {"a=1;;b=2;", {{"a", "1"}, {"b", "2"}}},
        {"redirect_url=p=q", {{"redirect_url", "p=q"}}},
        {"x;=3;y=", {{"y", ""}}},
        {"a=1;a=2", {{"a", "2"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(AdConfig::ParserParams2Dict(c.text), c.want) << c.text;
    // Flags are exactly 1; numbers must parse whole.
    auto opts = AdConfig::ParserParams2Dict("banner_on=1;full_on=true;n= 42 ;bad=4x");
    EXPECT_EQ(AdConfig::GetOptAsInt(opts, "full_on", 0), 0);
    // Spaces around the number are accepted, but the letter in "4x" is not.
    EXPECT_EQ(AdConfig::GetOptAsInt(opts, "n", 0), 42);
    EXPECT_EQ(AdConfig::GetOptAsInt(opts, "bad", -1), -1);
    // Pairs keep only items with exactly one "=", duplicates included.
    auto pairs = AdConfig::ParserParams("a=1;b=p=q;a=3");
    // Of three items "b=p=q" is dropped, and both a's stay in their written order.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"a", "3"}));
}

}  // namespace
