/*
 * Checks when a player is asked for a rating and that the given rating outlives the process. One
 * test works with the store alone and imitates a restart; the other starts the services on the
 * packaged table and counts wins. The controller is a singleton, so it is fetched again after
 * every reset or restart.
 */
#include "services/RateController.h"

#include <gtest/gtest.h>

#include "services/ServicesFixture.h"
#include "support/ResetWorld.h"

namespace {

class RateControllerTest : public testing_support::ServicesTest {};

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

TEST_F(RateControllerTest, TheRatePolicyAsksAtEveryNthWinUntilARating) {
    // No server: the packaged table, ready at once.
    StartServices();
    ASSERT_TRUE(AdConfig::Instance().ready);
    std::vector<bool> asks;
    // Each call counts one win, so with a step of 3 the calls 3 and 6 answer true. A call made
    // only to look would shift the rhythm.
    for (int win = 1; win <= 6; ++win) asks.push_back(RateController::Instance().IsShowRate());
    EXPECT_EQ(asks, (std::vector<bool>{false, false, true, false, false, true})) << "rate_pop 3";
    RateController::Instance().Rate(4);
    EXPECT_FALSE(RateController::Instance().IsShowRate()) << "any rating ends the prompts";
    // The record is kept in the store.
    RateController::ResetInstance();
    EXPECT_TRUE(RateController::Instance().IsRated());
    // The six wins of the loop; the call after the rating added nothing.
    EXPECT_EQ(RateController::Instance().AskedRateTime(), 6);
}

}  // namespace
