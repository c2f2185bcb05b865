// The game-complete screen and the daily calendar in the running game: what
// a win records and shows, the rewards the calendar plays, the month limits
// and the selection rules. Today is 23 December 2026 (the fixture's clock).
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

// Saved progress is prepared, a deal is won in the running app, and the win screen, the calendar
// and the stored daily data are then compared with what that win should give. Order matters: Open
// comes first, PrepareMonth writes the solved days, and Launch starts the game on top of them;
// tests that need no saved days call Launch alone. Click presses a button through the field name
// of its view, Quiet lets everything settle, and RunSeconds stops at a chosen moment inside an
// animation. The calendar tests share helpers that open it from the menu and find a day's cell.
struct RewardCase {
    const char* name;
    int year, month, day;    // the daily deal won
    std::vector<int> before;  // days of that month solved before
    int medal;                // -1: a crown
};
class DailyReward : public ProgressApp, public ::testing::WithParamInterface<RewardCase> {};

// The reward depends on how many days of the month are solved after the win. With days 1 to 9
// solved before, winning the 23rd makes ten and earns medal 0; with days 1 to 10 it makes eleven
// and earns only a crown.
TEST_P(DailyReward, AWinRecordsTheDayAndTheCalendarPlaysItsReward) {
    const RewardCase& c = GetParam();
    Open();
    PrepareMonth(c.year, c.month, c.before);
    Launch();
    PlayDaily(c.year, c.month, c.day);
    WinNow();
    auto* complete = Views().GetUIView<ui::UIGameComplete>();
    ASSERT_TRUE(complete && Shown("UIGameComplete"));
    // The win screen has one button for each way to go on, and after a daily deal only the daily
    // one may show.
    EXPECT_TRUE(complete->dailyCompleteButton->ActiveSelf());
    EXPECT_FALSE(complete->newGameButton->ActiveSelf());
    EXPECT_FALSE(complete->nextLevelButton->ActiveSelf());
    EXPECT_EQ(complete->scoreText->text, std::to_string(complete->Record().score));
    DataDaily& daily = PlayerManager::Instance().GetDaily();
    // A win is stored as at least 1: a score of 0 is expected back as 1, a score of 480 as 480.
    EXPECT_EQ(daily.GetScore(c.year, c.month, c.day), std::max(1, complete->Record().score));
    EXPECT_EQ(daily.TotalCrown(), static_cast<int>(c.before.size()) + 1);
    const ui::UDDaily& ud = complete->currentUDDaily;
    // The medal and the crown exclude each other, and the index is -1 when the crown plays.
    EXPECT_EQ(ud.showMedalAnim, c.medal >= 0);
    EXPECT_EQ(ud.showCrownAnim, c.medal < 0);
    EXPECT_EQ(ud.showMedalIndex, c.medal);

    Click("UIGameComplete", "dailyCompleteButton");
    auto* calendar = Views().GetUIView<ui::UIDaily>();
    ASSERT_TRUE(calendar && Shown("UIDaily"));
    EXPECT_FALSE(Shown("UIGameComplete"));
    // The app runs in portrait here, so the portrait body is the one that plays the reward.
    ui::UIDailyController* body = calendar->itemP;
    host->RunSeconds(1);
    EXPECT_EQ(body->getCrownAnim->ActiveSelf(), c.medal < 0);
    EXPECT_EQ(body->getMetalAnim->ActiveSelf(), c.medal >= 0);
    if (c.medal >= 0) {
        // Only the medal that was earned may be visible; the other two stay off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(body->getMetalAnim->medalList[i]->ActiveSelf(), i == c.medal) << i;
    }
    // Together with the second above this makes 3.2 s.
    host->RunSeconds(2.2);  // past the overlay's 3 s
    EXPECT_FALSE(body->getCrownAnim->ActiveSelf());
    EXPECT_FALSE(body->getMetalAnim->ActiveSelf());
    Quiet();
    EXPECT_FALSE(body->IsShowingReward());
}
// The counts sit on both sides of each limit: 1, 10, 11 and 20 solved days, then whole months of
// 31, 29 and 30 days. In the last-open-day cases the third argument of Days is the day about to be
// won. That day must be missing from the list, since the total is expected to grow by one. In
// February 2024 the 28 days before are not yet the full month; the 29th completes it.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyReward,
    ::testing::Values(RewardCase{"FirstDayOfTheMonthIsACrown", 2026, 12, 23, {}, -1},
                      RewardCase{"TenthDayIsMedal0", 2026, 12, 23, views_test::Days(1, 9), 0},
                      RewardCase{"EleventhDayIsACrown", 2026, 12, 23, views_test::Days(1, 10), -1},
                      RewardCase{"TwentiethDayIsMedal1", 2026, 12, 23, views_test::Days(1, 19), 1},
                      RewardCase{"LastOpenDayIsMedal2", 2026, 12, 23, views_test::Days(1, 31, 23), 2},
                      RewardCase{"LeapFebruaryNeeds29Days", 2024, 2, 29, views_test::Days(1, 28), 2},
                      RewardCase{"NovemberEndsAt30", 2026, 11, 5, views_test::Days(1, 30, 5), 2}),
    [](const ::testing::TestParamInfo<RewardCase>& p) { return std::string(p.param.name); });

TEST_F(ProgressApp, TheCrownSettlesOnTheDayOfTheMonthOnDisplay) {
    Launch();
    PlayDaily(2026, 12, 23);
    WinNow();
    Click("UIGameComplete", "dailyCompleteButton");
    auto* body = Views().GetUIView<ui::UIDaily>()->itemP;
    // A day's cell is the weekday of the first plus the day minus one. The first of December 2026
    // is a Tuesday, which counts as 2, so the 23rd is in cell 2 + 22 = 24.
    ui::UIDailyDayItem* cell = body->dayItemList[engine::DateTime::Date(2026, 12, 1).DayOfWeek() + 22];
    ASSERT_EQ(cell->day, 23);
    host->RunSeconds(1);
    // While the large crown shows, the day still shows its number.
    EXPECT_TRUE(cell->uiNumber->ActiveSelf());
    EXPECT_FALSE(cell->IsShowCrown());
    // At 3.6 s in total the overlay has ended and the crown has replaced the number in the cell.
    host->RunSeconds(2.6);
    EXPECT_TRUE(cell->IsShowCrown());
    EXPECT_FALSE(cell->uiNumber->ActiveSelf());
    Quiet();
    EXPECT_TRUE(cell->IsShowCrown());
    EXPECT_EQ(body->statisticsTotalText->text, I18NManager::Instance().Localize("daily.total") + ": 1");
}

TEST_F(ProgressApp, ADayAlreadySolvedKeepsItsScoreAndPlaysNothing) {
    Open();
    // The 23rd is solved before the game starts, with the stored score of 1000 that is checked
    // after the win.
    PrepareMonth(2026, 12, {23});
    Launch();
    PlayDaily(2026, 12, 23);
    WinNow();
    auto* complete = Views().GetUIView<ui::UIGameComplete>();
    ASSERT_TRUE(Shown("UIGameComplete"));
    EXPECT_TRUE(complete->dailyCompleteButton->ActiveSelf());
    EXPECT_EQ(PlayerManager::Instance().GetDaily().GetScore(2026, 12, 23), 1000);
    // Winning the same day again adds no crown: one solved day stays one.
    EXPECT_EQ(PlayerManager::Instance().GetDaily().TotalCrown(), 1);
    EXPECT_FALSE(complete->currentUDDaily.showCrownAnim);
    EXPECT_FALSE(complete->currentUDDaily.showMedalAnim);
    Click("UIGameComplete", "dailyCompleteButton");
    // Half a second falls inside the 3 s a reward would be on screen, so one started by mistake
    // would still be visible.
    host->RunSeconds(0.5);
    EXPECT_FALSE(Views().GetUIView<ui::UIDaily>()->itemP->getCrownAnim->ActiveSelf());
}

TEST_F(ProgressApp, ANormalWinOffersANewGameThatDeals) {
    Launch();
    WinNow();
    auto* complete = Views().GetUIView<ui::UIGameComplete>();
    ASSERT_TRUE(complete && Shown("UIGameComplete"));
    EXPECT_TRUE(complete->newGameButton->ActiveSelf());
    EXPECT_FALSE(complete->dailyCompleteButton->ActiveSelf());
    // Other sounds may have been requested during the win, so only the last one is compared.
    EXPECT_EQ(engine::Audio::TakeRequested().back(), "victory-wav");
    EXPECT_EQ(complete->recordScoreText->text, std::to_string(complete->Record().record));
    EXPECT_EQ(complete->todayText->text, std::to_string(complete->Record().today));
    // Drops what was posted up to the win, so that the check below can only see the message of
    // this click.
    messages.clear();
    Click("UIGameComplete", "newGameButton");
    Quiet();
    EXPECT_TRUE(Posted(MsgType::UI_Menu_NewGame));
    EXPECT_FALSE(Shown("UIGameComplete"));
    // The cleared win flag, the zero score and the cards on pile 0 together show that a new game
    // was really dealt, not just announced.
    EXPECT_FALSE(GameLogic::Current()->isWin);
    EXPECT_EQ(ShareData::gameScore->GetScore(), 0);
    EXPECT_FALSE(ShareData::stacks[0]->IsEmpty());
}

TEST_F(ProgressApp, ClosingTheWinScreenOrTheCalendarAfterAWinOffersTheStartBox) {
    Launch();
    WinNow();
    host->Back();
    Quiet();
    EXPECT_FALSE(Shown("UIGameComplete"));
    // Leaving the win screen by the back key deals nothing, so the player is offered the start
    // box.
    EXPECT_TRUE(Shown("UIStartGameBox"));
    // Daily: the calendar closed without a deal.
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    PlayDaily(2026, 12, 20);
    WinNow();
    Click("UIGameComplete", "dailyCompleteButton");
    Quiet();
    // The win screen has gone, but the calendar is still open. The start box has to wait until
    // that is closed too.
    EXPECT_FALSE(Shown("UIStartGameBox"));
    host->Back();
    Quiet();
    EXPECT_FALSE(Shown("UIDaily"));
    EXPECT_TRUE(Shown("UIStartGameBox"));
}

// ---- the calendar ----


class Calendar : public ProgressApp {
protected:
    // Opens the calendar as a player would, from the menu, and returns the body used in the
    // current orientation, or null if the view does not exist. A turn switches to another body, so
    // a test that turns the game must ask for the body again.
    ui::UIDailyController* OpenIt() {
        Click("UIMenu", "dailyButton");
        Quiet();
        auto* d = Views().GetUIView<ui::UIDaily>();
        return d ? d->CurrentBody() : nullptr;
    }
    // Finds the cell by the day it shows, not by its place in the grid. Cells with a hidden layout
    // are skipped, because they belong to no day of the month. The result is null for a day the
    // month does not have, such as 31 in November.
    static ui::UIDailyDayItem* Cell(ui::UIDailyController* b, int day) {
        for (ui::UIDailyDayItem* c : b->dayItemList)
            if (c->uiLayout->ActiveSelf() && c->day == day) return c;
        return nullptr;
    }
};

TEST_F(Calendar, ShowsThisMonthAndTheOneBeforeOnly) {
    Launch();
    ui::UIDailyController* b = OpenIt();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->monthTitleText->text, "December");
    // Six weeks of seven cells. A 31-day month that starts on the last weekday needs 6 + 31 = 37
    // cells, which five weeks cannot hold.
    EXPECT_EQ(b->dayItemList.size(), 42u);
    EXPECT_FALSE(b->nextMonthButton->interactable);
    EXPECT_TRUE(b->preMonthButton->interactable);
    for (int day : {1, 22, 23}) EXPECT_TRUE(Cell(b, day)->clickable && Cell(b, day)->uiBefore->ActiveSelf()) << day;
    // Both parts must be false: a day after today can neither be clicked nor look like one that is
    // open.
    for (int day : {24, 31}) EXPECT_FALSE(Cell(b, day)->clickable || Cell(b, day)->uiBefore->ActiveSelf()) << day;
    // The first of December 2026 is a Tuesday: cells 0 and 1 are empty.
    EXPECT_FALSE(b->dayItemList[1]->uiLayout->ActiveSelf());
    EXPECT_EQ(b->dayItemList[2]->day, 1);
    // A day after today does not take the selection.
    Click("UIDaily", "dayItemList[" + std::to_string(2 + 26) + "]");
    // Cell 28 holds the 27th, four days after today, so the selection stays on the 23rd.
    EXPECT_EQ(b->selectedDate->day, 23);

    Click("UIDaily", "preMonthButton");
    EXPECT_EQ(b->monthTitleText->text, "November");
    EXPECT_FALSE(b->preMonthButton->interactable);
    EXPECT_TRUE(b->nextMonthButton->interactable);
    // The whole of November lies before today, so every day in it is open.
    for (int day = 1; day <= 30; ++day) EXPECT_TRUE(Cell(b, day)->clickable) << day;
    EXPECT_EQ(Cell(b, 31), nullptr);
    Click("UIDaily", "preMonthButton");  // no further back
    EXPECT_EQ(b->monthTitleText->text, "November");
    Click("UIDaily", "nextMonthButton");
    EXPECT_EQ(b->monthTitleText->text, "December");
    EXPECT_FALSE(b->nextMonthButton->interactable);
}

TEST_F(Calendar, FromJanuaryTheMonthBeforeIsDecemberOfTheYearBefore) {
    // Set before the launch, so that the game and the calendar start with January 2027 as the
    // current month.
    engine::DateTime::SetNow(engine::DateTime{2027, 1, 10, 9, 0, 0});
    Launch();
    ui::UIDailyController* b = OpenIt();
    Click("UIDaily", "preMonthButton");
    EXPECT_EQ(b->monthTitleText->text, "December");
    // Stepping back from month 1 has to lower the year as well as wrap the month to 12.
    EXPECT_EQ(Cell(b, 31)->year, 2026);
    EXPECT_TRUE(Cell(b, 31)->clickable);
}

struct SelectionCase {
    const char* name;
    std::vector<int> solved;  // of December 2026
    int selected;
    bool replay;              // the replay button instead of play
};
class CalendarSelection : public Calendar, public ::testing::WithParamInterface<SelectionCase> {};

// The search runs back from today to the first unsolved day. With 20 to 23 solved it stops at 19;
// with only today solved it stops at 22. When 1 to 23 are all solved there is nothing to find, so
// today is selected and offered for replay.
TEST_P(CalendarSelection, TheLastUnsolvedDayUpToTodayIsSelected) {
    const SelectionCase& c = GetParam();
    Open();
    PrepareMonth(2026, 12, c.solved);
    Launch();
    ui::UIDailyController* b = OpenIt();
    ASSERT_NE(b->selectedDate, nullptr);
    EXPECT_EQ(b->selectedDate->day, c.selected);
    // Despite its name this icon marks the selected cell, even when that is an earlier day such as
    // the 19th.
    EXPECT_TRUE(b->selectedDate->uiTodayIcon->ActiveSelf());
    EXPECT_EQ(b->replayButton->ActiveSelf(), c.replay);
    EXPECT_EQ(b->playButton->ActiveSelf(), !c.replay);
    EXPECT_EQ(b->statisticsStateText->text, I18NManager::Instance().Localize(c.replay ? "daily.solved" : "daily.unsolved"));
    // Image 1 belongs to the solved state, so it follows the replay flag.
    EXPECT_EQ(b->statisticsStateImages[1]->ActiveSelf(), c.replay);
    for (int d : c.solved) EXPECT_TRUE(Cell(b, d)->IsShowCrown()) << d;
}
INSTANTIATE_TEST_SUITE_P(Months, CalendarSelection,
                         ::testing::Values(SelectionCase{"TodayUnsolved", {1, 2, 22}, 23, false},
                                           SelectionCase{"TodaySolved", {23}, 22, false},
                                           SelectionCase{"LatestGapBeforeToday", {20, 21, 22, 23}, 19, false},
                                           SelectionCase{"EveryDaySolved", views_test::Days(1, 23), 23, true}),
                         [](const ::testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

TEST_F(Calendar, ASelectedSolvedDayShowsReplayAndTheBarCountsTheMonth) {
    Open();
    PrepareMonth(2026, 11, views_test::Days(1, 15));
    Launch();
    ui::UIDailyController* b = OpenIt();
    Click("UIDaily", "preMonthButton");
    // 15 solved days out of November's 30 fill half of the bar.
    EXPECT_FLOAT_EQ(b->medalSlider, 0.5f);
    EXPECT_EQ(b->medalDaysText->text, "30");
    // In a past month the search for an unsolved day starts at the month's last day, and the 30th
    // is not solved.
    EXPECT_EQ(b->selectedDate->day, 30);
    // The first of November 2026 is a Sunday, which counts as 0, so the fifth is in cell 0 + 4.
    const int first = engine::DateTime::Date(2026, 11, 1).DayOfWeek();
    Click("UIDaily", "dayItemList[" + std::to_string(first + 4) + "]");  // 5 November
    EXPECT_EQ(b->selectedDate->day, 5);
    EXPECT_TRUE(b->replayButton->ActiveSelf());
    EXPECT_FALSE(b->playButton->ActiveSelf());
}

TEST_F(Calendar, PlayDealsTheSelectedDayAndClosesTheCalendar) {
    Launch();
    ui::UIDailyController* b = OpenIt();
    // The tenth is in cell 2 + 9 = 11. The assertion below confirms this before the deal relies on
    // it.
    Click("UIDaily", "dayItemList[" + std::to_string(engine::DateTime::Date(2026, 12, 1).DayOfWeek() + 9) + "]");
    ASSERT_EQ(b->selectedDate->day, 10);
    messages.clear();
    Click("UIDaily", "playButton");
    Quiet();
    EXPECT_TRUE(Posted(MsgType::UI_Menu_DailyGame));
    EXPECT_FALSE(Shown("UIDaily"));
    GameLogic* logic = GameLogic::Current();
    EXPECT_EQ(logic->type, GameType::Daily);
    // The date comes from the selected cell, not from today's date.
    EXPECT_EQ(logic->date, engine::DateTime::Date(2026, 12, 10));
}

TEST_F(Calendar, TheLandscapeBodyShowsTheSameMonth) {
    Launch();
    ui::UIDailyController* p = OpenIt();
    Click("UIDaily", "preMonthButton");
    GameManager::Instance().ChangeOrientationOnSetting(MyOrientation::Landscape);
    Quiet();
    auto* d = Views().GetUIView<ui::UIDaily>();
    ASSERT_TRUE(d->isLandscape);
    ui::UIDailyController* l = d->CurrentBody();
    // Each orientation has its own body, so the pointer taken before the turn now refers to the
    // hidden one.
    ASSERT_NE(l, p);
    EXPECT_TRUE(l->ActiveInHierarchy());
    EXPECT_FALSE(p->ActiveSelf());
    // November was chosen in the portrait body. The landscape body has to take that month over
    // instead of opening on December.
    EXPECT_EQ(l->monthTitleText->text, "November");
    // The panel stands beside the menu's side bar, inside the screen.
    const engine::Rect panel = engine::ScreenRectOf(*d->uiPanel);
    auto* menu = Views().GetUIView<ui::UIMenu>();
    ASSERT_NE(menu, nullptr);
    // Becomes the right edge of whichever of the three buttons reaches furthest right, taken here
    // as the side bar's edge.
    float barEdge = 0;
    for (engine::Node* b : {static_cast<engine::Node*>(menu->itemL->startButton), static_cast<engine::Node*>(menu->itemL->dailyButton),
                            static_cast<engine::Node*>(menu->itemL->optionButton)}) {
        const engine::Rect r = engine::ScreenRectOf(*b);
        barEdge = std::max(barEdge, r.x + r.width);
    }
    const float screen = static_cast<float>(engine::Device::ScreenWidth());
    EXPECT_GE(panel.x, barEdge) << "over the side bar";
    EXPECT_LE(panel.x + panel.width, screen + 0.5f);
    // The panel must also use the room it has. On a screen 1280 wide with the bar ending at 280,
    // it has to be wider than 800.
    EXPECT_GT(panel.width, 0.8f * (screen - barEdge));
    EXPECT_EQ(d->uiPanel->size.y, 715);
}

}  // namespace
