#include "services/AdLogicManager.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "present/core/UIManager.h"
#include "support/ResetWorld.h"

namespace {

class AdLogicManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetWorld(); }
    void TearDown() override { testing_support::ResetWorld(); }
};

TEST_F(AdLogicManagerTest, StartsTheServicesOnceHoweverOftenItIsAsked) {
    LogCapture log;
    AdLogicManager& m = AdLogicManager::Instance();
    EXPECT_FALSE(m.IsInitialized());
    m.InitWithCmpCheck(false, true, true);
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_TRUE(log.Has("[AdLogicManager] services started"));
    log.lines.clear();
    m.InitWithCmpCheck(true, false, false);
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_TRUE(log.lines.empty()) << "a second start-up logs nothing";
}

TEST_F(AdLogicManagerTest, TheExitPromptIsTheQuitViewAndNoServicesDialogIsOpen) {
    EXPECT_FALSE(AdLogicManager::Instance().CloseSelfAdDialog());
    AdLogicManager::Instance().ShowQuit();
    EXPECT_TRUE(UIManager::Instance().IsShown("KivQuitWindow"));
    EXPECT_EQ(UIManager::Instance().TakeRequested(), std::vector<std::string>{"KivQuitWindow"});
    // Asked again while it is up, the prompt goes away rather than stacking.
    AdLogicManager::Instance().ShowQuit();
    EXPECT_FALSE(UIManager::Instance().IsShown("KivQuitWindow"));
}

}  // namespace
