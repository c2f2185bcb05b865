#include "services/RateController.h"

#include <gtest/gtest.h>

#include "support/ResetWorld.h"

namespace {

TEST(RateController, NeverAsksAndARatingLastsUntilTheWorldIsReset) {
    testing_support::ResetWorld();
    RateController& r = RateController::Instance();
    EXPECT_FALSE(r.IsRated());
    r.SetRated();
    EXPECT_TRUE(r.IsRated());
    EXPECT_FALSE(r.ShouldShowRate()) << "there is no store to rate in";
    testing_support::RestartWorld();
    EXPECT_FALSE(RateController::Instance().IsRated()) << "a restart of the process forgets it";
}

}  // namespace
