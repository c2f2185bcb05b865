// The game-complete screen in the running game: what a win records and
// shows, the rewards the calendar plays after it, and what closing it offers.
// Today is 23 December 2026 (the fixture's clock).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Device.h"

#include "engine/scene/Button.h"
#include "flow/GameLogic.h"
#include "rules/GameScore.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/UIDaily.h"
#include "ui/views/UIGameComplete.h"
#include "ui/views/UIMenu.h"
#include "support/ProgressFixture.h"

namespace {

using views_test::ProgressApp;

// Deals are won in the running game, and each win is followed from the record through the win
// screen to the calendar or the start box. PlayDaily picks the deal of a date and WinNow brings up
// UIGameComplete. Its dailyCompleteButton leads to UIDaily, whose itemP plays the crown or medal
// announced in currentUDDaily. Days solved earlier are prepared between Open and Launch. The
// reward is timed, so the tests look at it while it shows and again after it has ended.
class UIGameCompleteTest : public ProgressApp {};

struct RewardCase {
    const char* name;
    int year, month, day;    // the daily deal won
    // Must leave out the day being won, because the test expects this count plus one as the
    // month's crowns.
    std::vector<int> before;  // days of that month solved before
    // From 0 to 2 it is the index in medalList of the one medal that shows.
    int medal;                // -1: a crown
};
class UIGameCompleteRewardTest : public ProgressApp, public ::testing::WithParamInterface<RewardCase> {};

// Follows one win from the stored score to the end of the animation. For TenthDayIsMedal0, nine
// days are prepared and the 23rd is the tenth, so TotalCrown is 10 and medal 0 plays instead of a
// crown.
TEST_P(UIGameCompleteRewardTest, AWinRecordsTheDayAndTheCalendarPlaysItsReward) {
    const RewardCase& c = GetParam();
    Open();
    PrepareMonth(c.year, c.month, c.before);
    Launch();
    PlayDaily(c.year, c.month, c.day);
    WinNow();
    auto* complete = Views().GetUIView<ui::UIGameComplete>();
    ASSERT_TRUE(complete && Shown("UIGameComplete"));
    EXPECT_TRUE(complete->dailyCompleteButton->ActiveSelf());
    EXPECT_FALSE(complete->newGameButton->ActiveSelf());
    EXPECT_FALSE(complete->nextLevelButton->ActiveSelf());
    EXPECT_EQ(complete->scoreText->text, std::to_string(complete->Record().score));
    DataDaily& daily = PlayerManager::Instance().GetDaily();
    // A solved day is stored with at least 1, so a win that scores 0 is still recorded as 1.
    EXPECT_EQ(daily.GetScore(c.year, c.month, c.day), std::max(1, complete->Record().score));
    EXPECT_EQ(daily.TotalCrown(), static_cast<int>(c.before.size()) + 1);
    const ui::UDDaily& ud = complete->currentUDDaily;
    // Exactly one of the two animations is announced, and the index stays -1 for a crown.
    EXPECT_EQ(ud.showMedalAnim, c.medal >= 0);
    EXPECT_EQ(ud.showCrownAnim, c.medal < 0);
    EXPECT_EQ(ud.showMedalIndex, c.medal);

    Click("UIGameComplete", "dailyCompleteButton");
    auto* calendar = Views().GetUIView<ui::UIDaily>();
    ASSERT_TRUE(calendar && Shown("UIDaily"));
    EXPECT_FALSE(Shown("UIGameComplete"));
    ui::UIDailyController* body = calendar->itemP;
    host->RunSeconds(1);
    EXPECT_EQ(body->getCrownAnim->ActiveSelf(), c.medal < 0);
    EXPECT_EQ(body->getMetalAnim->ActiveSelf(), c.medal >= 0);
    if (c.medal >= 0) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(body->getMetalAnim->medalList[i]->ActiveSelf(), i == c.medal) << i;
    }
    // Together with the second already run this makes 3.2 seconds, just past the end.
    host->RunSeconds(2.2);  // past the overlay's 3 s
    EXPECT_FALSE(body->getCrownAnim->ActiveSelf());
    EXPECT_FALSE(body->getMetalAnim->ActiveSelf());
    Quiet();
    EXPECT_FALSE(body->IsShowingReward());
}
// A medal comes on exactly the tenth and twentieth solved day and on the one that completes the
// month. Ten days before make the win the eleventh, which is a crown again. The third argument of
// Days is the day left out: 30 days of December plus the 23rd make 31. February 2024 needs 28 + 1
// and November 29 + 1. The order of solving does not matter, as the 5th can be the last.
INSTANTIATE_TEST_SUITE_P(
    Days, UIGameCompleteRewardTest,
    ::testing::Values(RewardCase{"FirstDayOfTheMonthIsACrown", 2026, 12, 23, {}, -1},
                      RewardCase{"TenthDayIsMedal0", 2026, 12, 23, views_test::Days(1, 9), 0},
                      RewardCase{"EleventhDayIsACrown", 2026, 12, 23, views_test::Days(1, 10), -1},
                      RewardCase{"TwentiethDayIsMedal1", 2026, 12, 23, views_test::Days(1, 19), 1},
                      RewardCase{"LastOpenDayIsMedal2", 2026, 12, 23, views_test::Days(1, 31, 23), 2},
                      RewardCase{"LeapFebruaryNeeds29Days", 2024, 2, 29, views_test::Days(1, 28), 2},
                      RewardCase{"NovemberEndsAt30", 2026, 11, 5, views_test::Days(1, 30, 5), 2}),
    [](const ::testing::TestParamInfo<RewardCase>& p) { return std::string(p.param.name); });

TEST_F(UIGameCompleteTest, TheCrownSettlesOnTheDayOfTheMonthOnDisplay) {
    Launch();
    PlayDaily(2026, 12, 23);
    WinNow();
    Click("UIGameComplete", "dailyCompleteButton");
    auto* body = Views().GetUIView<ui::UIDaily>()->itemP;
    // The 1st lies at the index given by its weekday, and day n lies n - 1 cells later, hence 22
    // for the 23rd. The assertion below guards this sum.
    ui::UIDailyDayItem* cell = body->dayItemList[engine::DateTime::Date(2026, 12, 1).DayOfWeek() + 22];
    ASSERT_EQ(cell->day, 23);
    host->RunSeconds(1);
    // While the large crown shows, the day still shows its number.
    EXPECT_TRUE(cell->uiNumber->ActiveSelf());
    EXPECT_FALSE(cell->IsShowCrown());
    // 3.6 seconds in all, so the large crown has ended and the day's cell has changed from its
    // number to a small crown.
    host->RunSeconds(2.6);
    EXPECT_TRUE(cell->IsShowCrown());
    EXPECT_FALSE(cell->uiNumber->ActiveSelf());
    Quiet();
    EXPECT_TRUE(cell->IsShowCrown());
    EXPECT_EQ(body->statisticsTotalText->text, I18NManager::Instance().Localize("daily.total") + ": 1");
}

TEST_F(UIGameCompleteTest, ADayAlreadySolvedKeepsItsScoreAndPlaysNothing) {
    Open();
    PrepareMonth(2026, 12, {23});
    Launch();
    PlayDaily(2026, 12, 23);
    WinNow();
    auto* complete = Views().GetUIView<ui::UIGameComplete>();
    ASSERT_TRUE(Shown("UIGameComplete"));
    EXPECT_TRUE(complete->dailyCompleteButton->ActiveSelf());
    // 1000 is the score the prepared day already had; the new win must not replace it or add a
    // second crown.
    EXPECT_EQ(PlayerManager::Instance().GetDaily().GetScore(2026, 12, 23), 1000);
    EXPECT_EQ(PlayerManager::Instance().GetDaily().TotalCrown(), 1);
    EXPECT_FALSE(complete->currentUDDaily.showCrownAnim);
    EXPECT_FALSE(complete->currentUDDaily.showMedalAnim);
    Click("UIGameComplete", "dailyCompleteButton");
    host->RunSeconds(0.5);
    EXPECT_FALSE(Views().GetUIView<ui::UIDaily>()->itemP->getCrownAnim->ActiveSelf());
}

TEST_F(UIGameCompleteTest, ANormalWinOffersANewGameThatDeals) {
    Launch();
    WinNow();
    auto* complete = Views().GetUIView<ui::UIGameComplete>();
    ASSERT_TRUE(complete && Shown("UIGameComplete"));
    EXPECT_TRUE(complete->newGameButton->ActiveSelf());
    EXPECT_FALSE(complete->dailyCompleteButton->ActiveSelf());
    // The victory sound must be the latest one requested, so nothing may ask for another between
    // the win and this line.
    EXPECT_EQ(engine::Audio::TakeRequested().back(), "victory-wav");
    EXPECT_EQ(complete->recordScoreText->text, std::to_string(complete->Record().record));
    EXPECT_EQ(complete->todayText->text, std::to_string(complete->Record().today));
    messages.clear();
    Click("UIGameComplete", "newGameButton");
    Quiet();
    EXPECT_TRUE(Posted(MsgType::UI_Menu_NewGame));
    EXPECT_FALSE(Shown("UIGameComplete"));
    EXPECT_FALSE(GameLogic::Current()->isWin);
    EXPECT_EQ(ShareData::gameScore->GetScore(), 0);
    // A cleared score and isWin could come from a mere reset; cards on the first pile show that a
    // new game was dealt.
    EXPECT_FALSE(ShareData::stacks[0]->IsEmpty());
}

TEST_F(UIGameCompleteTest, ClosingTheWinScreenOrTheCalendarAfterAWinOffersTheStartBox) {
    Launch();
    WinNow();
    host->Back();
    Quiet();
    EXPECT_FALSE(Shown("UIGameComplete"));
    EXPECT_TRUE(Shown("UIStartGameBox"));
    // Daily: the calendar closed without a deal.
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    PlayDaily(2026, 12, 20);
    WinNow();
    Click("UIGameComplete", "dailyCompleteButton");
    Quiet();
    // The calendar is still open here. The start box may appear only once the calendar has been
    // closed without choosing a deal.
    EXPECT_FALSE(Shown("UIStartGameBox"));
    host->Back();
    Quiet();
    EXPECT_FALSE(Shown("UIDaily"));
    EXPECT_TRUE(Shown("UIStartGameBox"));
}

}  // namespace
