// The daily calendar in the running game: the month limits, the selection
// rules and playing a day. Today is 23 December 2026 (the fixture's clock).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/platform/Device.h"

#include "engine/scene/Button.h"
#include "engine/scene/DrawList.h"
#include "engine/store/PrefStore.h"
#include "flow/GameLogic.h"
#include "rules/GameScore.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/UIDaily.h"
#include "ui/views/UIGameComplete.h"
#include "ui/views/UIMenu.h"
#include "ui/views/ScreenRehearsal.h"
#include "support/ProgressFixture.h"

namespace {

using views_test::ProgressApp;

// Opens the daily calendar from the menu of the running game and checks its months, selection,
// medals, texts and layout. Tests that need solved days write them before launching, then open the
// calendar and read the controller of the body in use. Cells are found by day number or clicked by
// their index in the grid, where the first of the month sits at its day of the week. Two tests
// also lay the screen out without opening it and compare that listing with what is really drawn.
class UIDailyTest : public ProgressApp {
protected:
    ui::UIDailyController* OpenIt() {
        Click("UIMenu", "dailyButton");
        Quiet();
        auto* d = Views().GetUIView<ui::UIDaily>();
        // Null when the calendar did not open, which the callers can assert on.
        return d ? d->CurrentBody() : nullptr;
    }
    static ui::UIDailyDayItem* Cell(ui::UIDailyController* b, int day) {
        // The grid also holds cells that are hidden this month, so a matching day number counts
        // only in a shown cell. A day the month lacks gives null.
        for (ui::UIDailyDayItem* c : b->dayItemList)
            if (c->uiLayout->ActiveSelf() && c->day == day) return c;
        return nullptr;
    }
};

TEST_F(UIDailyTest, ShowsThisMonthAndTheOneBeforeOnly) {
    Launch();
    ui::UIDailyController* b = OpenIt();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->monthTitleText->text, "December");
    // Six weeks of seven days: a month of 31 days that starts in the last column needs 6 + 31 = 37
    // cells, more than five weeks hold.
    EXPECT_EQ(b->dayItemList.size(), 42u);
    // The calendar reaches from the month before to this one, so at each end just one of the two
    // buttons works.
    EXPECT_FALSE(b->nextMonthButton->interactable);
    EXPECT_TRUE(b->preMonthButton->interactable);
    // Today itself, the 23rd, counts among the playable days.
    for (int day : {1, 22, 23}) EXPECT_TRUE(Cell(b, day)->clickable && Cell(b, day)->uiBefore->ActiveSelf()) << day;
    for (int day : {24, 31}) EXPECT_FALSE(Cell(b, day)->clickable || Cell(b, day)->uiBefore->ActiveSelf()) << day;
    // The first of December 2026 is a Tuesday: cells 0 and 1 are empty.
    EXPECT_FALSE(b->dayItemList[1]->uiLayout->ActiveSelf());
    EXPECT_EQ(b->dayItemList[2]->day, 1);
    // A day after today does not take the selection.
    Click("UIDaily", "dayItemList[" + std::to_string(2 + 26) + "]");
    // Cell 28 holds the 27th, as cell 2 holds the 1st. The selection stays on today.
    EXPECT_EQ(b->selectedDate->day, 23);

    Click("UIDaily", "preMonthButton");
    EXPECT_EQ(b->monthTitleText->text, "November");
    EXPECT_FALSE(b->preMonthButton->interactable);
    EXPECT_TRUE(b->nextMonthButton->interactable);
    // The whole earlier month lies before today, so all its days can be clicked.
    for (int day = 1; day <= 30; ++day) EXPECT_TRUE(Cell(b, day)->clickable) << day;
    EXPECT_EQ(Cell(b, 31), nullptr);
    Click("UIDaily", "preMonthButton");  // no further back
    EXPECT_EQ(b->monthTitleText->text, "November");
    Click("UIDaily", "nextMonthButton");
    EXPECT_EQ(b->monthTitleText->text, "December");
    EXPECT_FALSE(b->nextMonthButton->interactable);
}

TEST_F(UIDailyTest, FromJanuaryTheMonthBeforeIsDecemberOfTheYearBefore) {
    // The clock is moved before the launch, so the game starts in January and the step back has to
    // cross the year.
    engine::DateTime::SetNow(engine::DateTime{2027, 1, 10, 9, 0, 0});
    Launch();
    ui::UIDailyController* b = OpenIt();
    Click("UIDaily", "preMonthButton");
    EXPECT_EQ(b->monthTitleText->text, "December");
    // The title shows no year, so the cell's own year proves which December this is.
    EXPECT_EQ(Cell(b, 31)->year, 2026);
    EXPECT_TRUE(Cell(b, 31)->clickable);
}

// One month's solved days and the selection they should lead to when the calendar opens.
struct SelectionCase {
    const char* name;
    std::vector<int> solved;  // of December 2026
    int selected;
    bool replay;              // the replay button instead of play
};
// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UIDailySelectionTest : public UIDailyTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(UIDailySelectionTest, TheLastUnsolvedDayUpToTodayIsSelected) {
    const SelectionCase& c = GetParam();
    Open();
    // The solved days are in place before the launch, so the calendar finds them when it opens.
    PrepareMonth(2026, 12, c.solved);
    Launch();
    ui::UIDailyController* b = OpenIt();
    ASSERT_NE(b->selectedDate, nullptr);
    EXPECT_EQ(b->selectedDate->day, c.selected);
    // The icon goes with the selection, not the date: with today solved it sits on the 22nd.
    EXPECT_TRUE(b->selectedDate->uiTodayIcon->ActiveSelf());
    // Play and replay exclude each other, and the state text and its second image follow the same
    // flag.
    EXPECT_EQ(b->replayButton->ActiveSelf(), c.replay);
    EXPECT_EQ(b->playButton->ActiveSelf(), !c.replay);
    EXPECT_EQ(b->statisticsStateText->text, I18NManager::Instance().Localize(c.replay ? "daily.solved" : "daily.unsolved"));
    EXPECT_EQ(b->statisticsStateImages[1]->ActiveSelf(), c.replay);
    for (int d : c.solved) EXPECT_TRUE(Cell(b, d)->IsShowCrown()) << d;
}
// The search runs back from today: with 20 to 23 solved it stops at 19. With no unsolved day left
// it falls back to today, the one case that offers replay. The last argument names the cases, and
// gtest needs those names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Months, UIDailySelectionTest,
                         ::testing::Values(SelectionCase{"TodayUnsolved", {1, 2, 22}, 23, false},
                                           SelectionCase{"TodaySolved", {23}, 22, false},
                                           SelectionCase{"LatestGapBeforeToday", {20, 21, 22, 23}, 19, false},
                                           SelectionCase{"EveryDaySolved", views_test::Days(1, 23), 23, true}),
                         [](const ::testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

TEST_F(UIDailyTest, ASelectedSolvedDayShowsReplayAndTheBarCountsTheMonth) {
    Open();
    PrepareMonth(2026, 11, views_test::Days(1, 15));
    Launch();
    ui::UIDailyController* b = OpenIt();
    Click("UIDaily", "preMonthButton");
    // 15 of November's 30 days are solved, which is half the bar.
    EXPECT_FLOAT_EQ(b->medalSlider, 0.5f);
    EXPECT_EQ(b->medalDaysText->text, "30");
    // In an earlier month the search starts from its last day, and the 30th is unsolved.
    EXPECT_EQ(b->selectedDate->day, 30);
    // Day d sits in cell first + d - 1, so the 5th is at first + 4.
    const int first = engine::DateTime::Date(2026, 11, 1).DayOfWeek();
    Click("UIDaily", "dayItemList[" + std::to_string(first + 4) + "]");  // 5 November
    EXPECT_EQ(b->selectedDate->day, 5);
    EXPECT_TRUE(b->replayButton->ActiveSelf());
    EXPECT_FALSE(b->playButton->ActiveSelf());
}

// Laid out apart before it opens, the calendar lists its medals at the sizes
// its opening draws them (earned ones larger), storing nothing: a month never
// played is not given its empty record.
TEST_F(UIDailyTest, LaidOutApartItListsTheMedalsAtTheSizesItOpensWith) {
    const struct {
        const char* what;
        std::vector<int> solved;  // this month's days, none: never stored
    } cases[] = {{"never played", {}}, {"one medal earned", views_test::Days(1, 12)}, {"two earned", views_test::Days(1, 21)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        if (!c.solved.empty()) PrepareMonth(2026, 12, c.solved);
        Launch();
        // Keeps just the medals' sizes and sorts them, since the two listings may give them in
        // different orders.
        auto medals = [](const std::vector<std::pair<std::string, std::pair<int, int>>>& all) {
            std::vector<std::pair<int, int>> out;
            for (const auto& [sprite, size] : all)
                if (sprite == "icon_medal") out.push_back(size);
            std::sort(out.begin(), out.end());
            return out;
        };
        int commits = 0;
        // Counts the store's commits during the rehearsal alone. The hook refers to a local
        // variable, so it is removed again before the calendar really opens.
        engine::PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
        std::vector<std::pair<std::string, std::pair<int, int>>> apart;
        // Sizes are rounded to whole pixels, so tiny float differences between the two layouts do
        // not matter.
        for (const ui::ScreenPicture& p : ui::RehearseScreen(ui::UIDaily::ClassName, *host->Scene().canvas, false))
            apart.push_back({p.sprite, {static_cast<int>(std::lround(p.width)), static_cast<int>(std::lround(p.height))}});
        engine::PrefStore::SetCommitHook(nullptr);
        EXPECT_EQ(commits, 0);
        // The month's record may exist only where the test wrote it. This is checked before the
        // real opening, so nothing stored by that can affect the answer.
        EXPECT_EQ(engine::PlayerPrefs::HasKey(DataDaily::DailyMonthKey(2026, 12)), !c.solved.empty());
        ASSERT_NE(OpenIt(), nullptr);
        std::vector<engine::DrawItem> items;
        engine::BuildDrawList(*host->Scene().canvas, items);
        std::vector<std::pair<std::string, std::pair<int, int>>> shown;
        for (const engine::DrawItem& it : items)
            if (it.kind == engine::DrawItem::Kind::Image)
                shown.push_back({it.sprite, {static_cast<int>(std::lround(it.w)), static_cast<int>(std::lround(it.h))}});
        // Without this count, two empty lists would compare equal and prove nothing.
        EXPECT_EQ(medals(apart).size(), size_t{3});
        EXPECT_EQ(medals(apart), medals(shown));
        // Ends this game, so the next case starts with a new one.
        host.reset();
    }
}

// Laid out apart, the calendar lists every text its opening shows at rest,
// the selected day's number and state and the crowns' total among them, so
// that all are made before it opens; and it stores nothing.
TEST_F(UIDailyTest, LaidOutApartItListsTheTextsItOpensWith) {
    const struct {
        const char* what;
        std::vector<int> solved;  // this month's days, none: never stored
    } cases[] = {{"never played", {}}, {"today solved", {23}}, {"every day solved", views_test::Days(1, 23)}};
    using Key = std::tuple<std::string, bool, int, int, int>;
    // A text matches only if its wording, weight, font size and box all agree, with the measures
    // rounded to whole pixels.
    auto key = [](const std::string& text, bool bold, float px, float w, float h) {
        return Key{text, bold, static_cast<int>(std::lround(px)), static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        if (!c.solved.empty()) PrepareMonth(2026, 12, c.solved);
        Launch();
        std::vector<ui::ScreenText> texts;
        ui::RehearseScreen(ui::UIDaily::ClassName, *host->Scene().canvas, false, &texts);
        // The rehearsal must leave the month as it was: a record exists only where the test stored
        // solved days.
        EXPECT_EQ(engine::PlayerPrefs::HasKey(DataDaily::DailyMonthKey(2026, 12)), !c.solved.empty());
        std::set<Key> listed;
        for (const ui::ScreenText& t : texts) listed.insert(key(t.text, t.bold, t.fontPx, t.width, t.height));
        ui::UIDailyController* b = OpenIt();
        ASSERT_NE(b, nullptr);
        std::vector<engine::DrawItem> items;
        engine::BuildDrawList(*host->Scene().canvas, items);
        std::set<std::string> shown;
        for (const engine::DrawItem& it : items) {
            // Pictures and empty texts have no entry to look for.
            if (it.kind != engine::DrawItem::Kind::Text || !it.text || it.text->text.empty()) continue;
            const engine::Node* n = it.text;
            while (n && n != b) n = n->Parent();
            // The draw list covers the whole canvas. The walk up the parents ends at null for a
            // text outside the calendar's body, and such texts are left out.
            if (!n) continue;
            shown.insert(it.text->text);
            // The check goes one way: each text drawn must have been listed, while the listing may
            // hold more.
            EXPECT_TRUE(listed.count(key(it.text->text, it.text->bold, it.fontPx, it.w, it.h))) << it.text->text;
        }
        // Makes sure these texts were really drawn; the loop above would pass even if it met no
        // text at all.
        for (const std::string& t : {b->statisticsStateText->text, b->statisticsTotalText->text, std::string("23")})
            EXPECT_TRUE(shown.count(t)) << t;
        host.reset();
    }
}

TEST_F(UIDailyTest, PlayDealsTheSelectedDayAndClosesTheCalendar) {
    Launch();
    ui::UIDailyController* b = OpenIt();
    // 1 December is a Tuesday, day 2 of the week, so the 10th is in cell 2 + 9 = 11.
    Click("UIDaily", "dayItemList[" + std::to_string(engine::DateTime::Date(2026, 12, 1).DayOfWeek() + 9) + "]");
    ASSERT_EQ(b->selectedDate->day, 10);
    // Cleared so that the message found below can only come from the play button.
    messages.clear();
    Click("UIDaily", "playButton");
    Quiet();
    EXPECT_TRUE(Posted(MsgType::UI_Menu_DailyGame));
    EXPECT_FALSE(Shown("UIDaily"));
    GameLogic* logic = GameLogic::Current();
    EXPECT_EQ(logic->type, GameType::Daily);
    // The deal carries the date that was picked, not today's.
    EXPECT_EQ(logic->date, engine::DateTime::Date(2026, 12, 10));
}

TEST_F(UIDailyTest, TheLandscapeBodyShowsTheSameMonth) {
    Launch();
    ui::UIDailyController* p = OpenIt();
    // Moves away from the month the calendar opens with, so the landscape body has to take over
    // the month being viewed to show November.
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
    EXPECT_EQ(l->monthTitleText->text, "November");
    // The panel stands beside the menu's side bar, inside the screen.
    const engine::Rect panel = engine::ScreenRectOf(*d->uiPanel);
    auto* menu = Views().GetUIView<ui::UIMenu>();
    ASSERT_NE(menu, nullptr);
    // The bar's edge is taken as the furthest right side of its three buttons.
    float barEdge = 0;
    for (engine::Node* b : {static_cast<engine::Node*>(menu->itemL->startButton), static_cast<engine::Node*>(menu->itemL->dailyButton),
                            static_cast<engine::Node*>(menu->itemL->optionButton)}) {
        const engine::Rect r = engine::ScreenRectOf(*b);
        barEdge = std::max(barEdge, r.x + r.width);
    }
    const float screen = static_cast<float>(engine::Device::ScreenWidth());
    EXPECT_GE(panel.x, barEdge) << "over the side bar";
    // Half a pixel is allowed for rounding.
    EXPECT_LE(panel.x + panel.width, screen + 0.5f);
    // The panel must also fill over 80% of the room beside the bar; a narrow one would pass the
    // two checks above.
    EXPECT_GT(panel.width, 0.8f * (screen - barEdge));
    EXPECT_EQ(d->uiPanel->size.y, 715);
}

}  // namespace
