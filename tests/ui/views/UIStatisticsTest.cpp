// The statistics screen in the running game: its blocks and its reset.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/scene/Text.h"
#include "flow/GameLogic.h"
#include "player/DataStatistics.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/GameScore.h"
#include "rules/Stack.h"
#include "services/RateController.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ToggleGroupExtension.h"
#include "ui/views/UILanguages.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/UIOption.h"
#include "ui/views/UIRate.h"
#include "ui/views/UIStatistics.h"
#include "ui/views/UIToast.h"
#include "support/SettingsFixture.h"

namespace {

using views_test::SettingsApp;

// Enters results into the player's statistics, opens the statistics screen through the start box
// and compares the texts of its blocks with figures worked out by hand. The results go in before
// the screen is opened. The reset test answers the confirm box first with cancel and then with ok,
// and after each answer checks both the record and the screen, which stays open.
class UIStatisticsTest : public SettingsApp {
protected:
    // A failed ASSERT_TRUE leaves only this helper; the calling test runs on with the failure
    // recorded.
    void OpenStatistics() {
        Click("UIMenu", "startButton");
        Quiet();
        Click("UIStartGameBox", "statisticsButton");
        Quiet();
        ASSERT_TRUE(Views().IsShown("UIStatistics"));
    }
    // Finds a block by its node name, which is the difficulty written as text. Gives nullptr when
    // the screen is not there or the node found is not a UIStatisticsItem.
    ui::UIStatisticsItem* Block(int difficulty) {
        auto* s = Views().GetUIView<ui::UIStatistics>();
        return s ? dynamic_cast<ui::UIStatisticsItem*>(s->gridTrans->FindByName(std::to_string(difficulty))) : nullptr;
    }
};

TEST_F(UIStatisticsTest, ShowsFiveBlocksInOrderWithEachDifficultysFigures) {
    Launch();
    DataStatistics& stats = PlayerManager::Instance().GetStatistics();
    // After the difficulty come the win flag, moves, score and time. The three calls give 3 games
    // and 2 wins, fewest moves 120, best score 900, total 900 + 0 + 700 = 1600 and shortest time
    // 412.
    stats.UpdateStatistics(2, true, 150, 900, 412);
    // The lost game counts as played, but its zeros must not become the best moves or the best
    // time.
    stats.UpdateStatistics(2, false, 0, 0, 0);
    stats.UpdateStatistics(2, true, 120, 700, 500);
    OpenStatistics();
    auto* screen = Views().GetUIView<ui::UIStatistics>();
    std::vector<std::string> order;
    for (auto& child : screen->gridTrans->Children()) order.push_back(child->Name());
    // The order is by number: sorted as text, 10 and 11 would come before 2.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "4", "10", "11"}));
    ui::UIStatisticsItem* two = Block(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->suitTitleText->text, I18NManager::Instance().Localize("option.Classics_Expert"));
    EXPECT_EQ(two->gameTimeText->text, "3");
    EXPECT_EQ(two->winText->text, "2");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(two->winRateText->text, (SuitStatistics{2, 3, 2}.WinRateText()));
    EXPECT_EQ(two->bestStepText->text, "120");
    EXPECT_EQ(two->bestScoreText->text, "900");
    EXPECT_EQ(two->totalScoreText->text, "1600");
    EXPECT_EQ(two->bestTimeText->text, GameScore::TimeString(412));
    // No game was entered for difficulty 10, so the rate has to be a plain 0% and not the result
    // of dividing by zero games.
    EXPECT_EQ(Block(10)->winRateText->text, "0%");
    EXPECT_EQ(Block(10)->suitTitleText->text, I18NManager::Instance().Localize("option.Brisko1"));
}

TEST_F(UIStatisticsTest, ResetAsksFirstAndOnlyYesClearsTheFigures) {
    Launch();
    PlayerManager::Instance().GetStatistics().UpdateStatistics(1, true, 100, 500, 60);
    OpenStatistics();
    Click("UIStatistics", "resetButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UIMessageBoxYN"));
    EXPECT_EQ(TextOf("UIMessageBoxYN", "contentText"), I18NManager::Instance().Localize("statistice.resetConfirm"));
    Click("UIMessageBoxYN", "cancelButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIMessageBoxYN"));
    // After cancel the one win must remain both in the block on the screen and in the record
    // behind it.
    EXPECT_EQ(Block(1)->winText->text, "1");
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatisticsWin(1), 1);
    Click("UIStatistics", "resetButton");
    Quiet();
    Click("UIMessageBoxYN", "okButton");
    Quiet();
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatisticsWin(1), 0);
    // Read without opening the screen again: a confirmed reset has to bring the blocks up to date
    // where they stand.
    EXPECT_EQ(Block(1)->winText->text, "0");
    EXPECT_EQ(Block(1)->bestScoreText->text, "0");
    // And it is stored so.
    EXPECT_NE(PlayerPrefsHelper::GetString(PrefsKey::Player_Statistics, "").find("\"gameWin\":0"), std::string::npos);
}

}  // namespace
