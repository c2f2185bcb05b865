#include "services/AdConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    if (c.stored) AdConfig::SetRemoteValue("interval", *c.stored);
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

}  // namespace
