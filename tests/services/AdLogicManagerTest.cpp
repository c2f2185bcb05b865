#include "services/AdLogicManager.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "present/core/UIManager.h"

namespace {

TEST(AdLogicManager, StartsTheServicesOnceHoweverOftenItIsAsked) {
    LogCapture log;
    AdLogicManager& m = AdLogicManager::Instance();
    m.InitWithCmpCheck(false, true, true);
    EXPECT_TRUE(m.IsInitialized());
    log.lines.clear();
    m.InitWithCmpCheck(true, false, false);
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_TRUE(log.lines.empty()) << "a second start-up logs nothing";
}

TEST(AdLogicManager, TheExitPromptIsTheQuitViewAndNoServicesDialogIsOpen) {
    UIManager::ResetInstance();
    EXPECT_FALSE(AdLogicManager::Instance().CloseSelfAdDialog());
    AdLogicManager::Instance().ShowQuit();
    EXPECT_TRUE(UIManager::Instance().IsShown("KivQuitWindow"));
    EXPECT_EQ(UIManager::Instance().TakeRequested(), std::vector<std::string>{"KivQuitWindow"});
    UIManager::ResetInstance();
}

}  // namespace
