#include "services/RateController.h"

#include <gtest/gtest.h>

#include "support/ResetWorld.h"

namespace {

TEST(RateController, NeverAsksWithoutAConfigurationAndARatingIsKeptInTheStore) {
    testing_support::ResetWorld();
    RateController& r = RateController::Instance();
    EXPECT_FALSE(r.IsRated());
    r.SetRated();
    EXPECT_TRUE(r.IsRated());
    EXPECT_FALSE(r.ShouldShowRate()) << "no configuration says when to ask";
    testing_support::RestartWorld();
    EXPECT_TRUE(RateController::Instance().IsRated()) << "a restart of the process reads the stored record";
    testing_support::ResetWorld();
    EXPECT_FALSE(RateController::Instance().IsRated()) << "a new machine has no record";
}

}  // namespace
