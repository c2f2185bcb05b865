/*
 * Shows one month of daily games as a grid of day cells, with a medal bar, the selected day's
 * state and a button to play it, and plays the reward after a win. Build makes the fixed parts,
 * then Setup fetches the player's daily record and adds the cells; both must come before a month
 * is shown. Buttons, refreshes and the end of a reward all lead to FillMonth, which redraws cells,
 * bar and selection together. The month on display lives in the player's record, so the portrait
 * and landscape bodies share it, while each body has its own selection.
 */
#include "ui/views/UIDailyController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerClock.h"
#include "player/PlayerManager.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ViewKit.h"

namespace ui {
namespace {
// Where a body puts its parts, in the panel's units.
struct BodyLayout {
    float cellW, cellH;
    engine::Vec2 grid;       // centre of the grid's top-left cell
    // The two arrow buttons stand `navHalf` to the left and right of `navX`.
    float navY, navHalf;     // month row
    float navX;              // centre of the month row
    float weekY;
    engine::Vec2 info;       // centre of the day's state
    float barY, barW, barX;  // medal bar
    engine::Vec2 play;
};
// The grid's x is the centre of the first of seven columns, three cells left of the middle one. In
// landscape that is -270 - 240 = -510, so the last column is centred at -30; in portrait the
// columns run from -252 to 252.
BodyLayout LayoutFor(bool landscape) {
    if (landscape)
        return {80, 62, {-270 - 3 * 80, 120}, 222, 235, -270, 170, {310, 120}, -30, 420, 300, {310, -190}};
    return {84, 74, {-3 * 84, 290}, 428, 250, 0, 362, {0, -300}, -170, 500, -20, {0, -445}};
}
}  // namespace

UIDailyController::~UIDailyController() {
    // A reward still playing must not wake on a body that is gone.
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.StopOwner(this);
}

void UIDailyController::Build(bool landscape) {
    using namespace kit;
    // Kept because SetupCalendar and ShowMedals look up the same layout again later.
    landscape_ = landscape;
    const BodyLayout L = LayoutFor(landscape);
    const engine::Color ink = Rgba(0x203040), green = Rgba(0x2e7d32);
    preMonthButton = AddButton(this, "preMonthButton", "icon_back", {60, 60}, {L.navX - L.navHalf, L.navY, 0}, green);
    nextMonthButton = AddButton(this, "nextMonthButton", "icon_back", {60, 60}, {L.navX + L.navHalf, L.navY, 0}, green);
    // Both arrows use the same picture, so this one is turned half round.
    nextMonthButton->localRotation = 180;
    monthTitleText = AddText(this, "monthTitleText", "", 36, {380, 56}, {L.navX, L.navY, 0}, ink);
    monthTitleText->bold = true;
    // The captions follow the numbering of DayOfWeek, which FillMonth uses as the column of the
    // first day. Columns 0 and 6 are drawn in red.
    for (int d = 0; d < 7; ++d)
        AddCaption(this, "Week_" + std::to_string(d), "Week_" + std::to_string(d), 22, {L.cellW, 36},
                   {L.grid.x + L.cellW * static_cast<float>(d), L.weekY, 0}, d == 0 || d == 6 ? Rgba(0xc62828) : Rgba(0x5a6670));
    // The grid node sits at the body's origin, so the cells can be placed in the body's own
    // coordinates.
    calendarGrid = Place(CreateChild<engine::Node>("calendarGrid"), {7 * L.cellW, 6 * L.cellH}, {0, 0, 0});

    // The selected day's state, the crowns, and the month's medals.
    const engine::Vec2 info = L.info;
    auto* unsolved = AddImage(this, "stateUnsolved", "icon_daily", {72, 72}, {info.x - 200, info.y, 0}, Rgba(0x8a969e));
    auto* solved = AddImage(this, "stateSolved", "icon_crown", {76, 76}, {info.x - 200, info.y, 0}, Rgba(0xf2b632));
    // The order matters: UpdateStatisticsInfo shows entry 0 for an unsolved day and entry 1 for a
    // solved one.
    statisticsStateImages = {unsolved, solved};
    statisticsStateText = AddText(this, "statisticsStateText", "", 30, {340, 46}, {info.x + 40, info.y + 22, 0}, ink);
    statisticsStateText->align = engine::TextAlign::Left;
    statisticsStateText->bold = true;
    statisticsTotalText = AddText(this, "statisticsTotalText", "", 24, {340, 40}, {info.x + 40, info.y - 24, 0}, Rgba(0x5a6670));
    statisticsTotalText->align = engine::TextAlign::Left;
    barWidth_ = L.barW;
    AddImage(this, "medalBar", "ui_rect_round", {L.barW, 22}, {L.barX, L.barY, 0}, Rgba(0xd5dcd8));
    // Starts empty at the bar's left end; ShowMedals gives it its width and moves its centre.
    medalSliderFill = AddImage(this, "medalSlider", "ui_rect_round", {0, 22}, {L.barX - L.barW / 2, L.barY, 0}, Rgba(0xf2b632));
    medalDaysText = AddText(this, "medalDaysText", "", 24, {80, 40}, {L.barX + L.barW / 2 + 45, L.barY, 0}, ink);
    const unsigned medalColours[3] = {0xcd7f32, 0xb8c2cc, 0xf2c232};
    for (int i = 0; i < 3; ++i)
        medalMarks.push_back(AddImage(this, "medalMark" + std::to_string(i), "icon_medal", {44, 44}, {0, L.barY + 36, 0},
                                      Rgba(medalColours[i])));
    playButton = AddButton(this, "playButton", "ui_button", {300, 88}, {L.play.x, L.play.y, 0}, green);
    AddCaption(playButton, "Caption", "daily.play", 30, {270, 60}, {0, 0, 0});
    replayButton = AddButton(this, "replayButton", "ui_button", {300, 88}, {L.play.x, L.play.y, 0}, Rgba(0x1565c0));
    AddCaption(replayButton, "Caption", "daily.replay", 30, {270, 60}, {0, 0, 0});

    // The reward overlays, over everything else of the body.
    getCrownAnim = CreateChild<UIGetCrown>();
    AddImage(getCrownAnim, "Glow", "ui_button_round", {300, 300}, {0, 0, 0}, Rgba(0xfff3c4, 0.85f));
    engine::Node* crown = AddImage(getCrownAnim, "Crown", "icon_crown", {220, 220}, {0, 10, 0}, Rgba(0xf2b632));
    // The crown grows from 0.3 of its size at t = 0 to full size at t = 1, passing 0.65 halfway.
    // The captured node is a child of the overlay that holds the clip.
    getCrownAnim->ani.AddClip(UIGetCrown::CLIP, {0.5, [crown](float t) {
                                                     const float s = 0.3f + 0.7f * t;
                                                     crown->localScale = {s, s, 1};
                                                 }, nullptr});
    getCrownAnim->SetActive(false);
    getMetalAnim = CreateChild<UIGetMedal>();
    AddImage(getMetalAnim, "Glow", "ui_button_round", {320, 320}, {0, 0, 0}, Rgba(0xfff3c4, 0.85f));
    for (int i = 0; i < 3; ++i)
        getMetalAnim->medalList.push_back(AddImage(getMetalAnim, "medal" + std::to_string(i), "icon_medal", {230, 230}, {0, 0, 0},
                                                   Rgba(medalColours[i])));
    UIGetMedal* medal = getMetalAnim;
    getMetalAnim->ani.AddClip(UIGetMedal::CLIP, {0.5, [medal](float t) {
                                                    const float s = 0.3f + 0.7f * t;
                                                    for (engine::Node* m : medal->medalList) m->localScale = {s, s, 1};
                                                }, nullptr});
    getMetalAnim->SetActive(false);

    for (const char* f : {"preMonthButton", "nextMonthButton", "playButton", "replayButton"})
        Bind(f, FindByName(f));
    Bind("monthTitleText", monthTitleText);
    Bind("statisticsStateText", statisticsStateText);
    Bind("statisticsTotalText", statisticsTotalText);
    Bind("medalDaysText", medalDaysText);
    Bind("getCrownAnim", getCrownAnim);
    Bind("getMetalAnim", getMetalAnim);
}

// UIDaily calls this on every layout. The `init` flag keeps a later call from adding a second set
// of cells and a second listener to each button, which would make one tap act twice.
void UIDailyController::Setup() {
    if (init) return;
    engine::Log::Debug("Setup!!!");
    dataDaily = &PlayerManager::Instance().GetDaily();
    SetupCalendar();
    AddListener();
    init = true;
}

void UIDailyController::SetupCalendar() {
    const BodyLayout L = LayoutFor(landscape_);
    for (int i = 0; i < CELLS; ++i) {
        // A registered template takes precedence over the cell built in code.
        std::unique_ptr<engine::Node> made = engine::Resources::HasTemplate(UIDailyDayItem::PREFAB)
                                                 ? engine::Resources::Instantiate(UIDailyDayItem::PREFAB)
                                                 : UIDailyDayItem::Build(L.cellW, L.cellH);
        // The typed pointer is taken before ownership moves to the grid, because `made` is empty
        // after that.
        auto* cell = dynamic_cast<UIDailyDayItem*>(made.get());
        if (!cell) continue;
        calendarGrid->AddChild(std::move(made));
        // Seven cells to a row, with rows going down: cell 9 lands in column 2 of row 1.
        cell->localPosition = {L.grid.x + L.cellW * static_cast<float>(i % 7), L.grid.y - L.cellH * static_cast<float>(i / 7), 0};
        cell->SetActive(true);
        cell->onItemClick = [this](engine::Node* n) { OnDayItemClick(n); };
        dayItemList.push_back(cell);
        Bind("dayItemList[" + std::to_string(i) + "]", cell->button);
    }
}

void UIDailyController::AddListener() {
    nextMonthButton->AddListener([this] { OnNextBtnClick(); });
    preMonthButton->AddListener([this] { OnPreBtnClick(); });
    playButton->AddListener([this] { OnDailyPlayBtnClick(); });
    replayButton->AddListener([this] { OnDailyRePlayBtnClick(); });
}

void UIDailyController::SetButtonEnabled(engine::Button* b, bool enabled) {
    b->interactable = enabled;
    b->color.a = enabled ? 1.f : 0.3f;
}

// A zero year or month means that no month has been shown yet; the calendar then opens on the
// current one.
void UIDailyController::ShowDailay() {
    if (dataDaily && dataDaily->showingYear != 0 && dataDaily->showingMonth != 0)
        ShowMonthCalendar(dataDaily->showingYear, dataDaily->showingMonth);
    else
        OnNextBtnClick();
}

// Goes straight to the current month instead of counting one up. The calendar moves between just
// two months, this one and the one before, so one arrow is enabled while the other is not.
void UIDailyController::OnNextBtnClick() {
    SetButtonEnabled(nextMonthButton, false);
    SetButtonEnabled(preMonthButton, true);
    LocalDateTime now = PlayerClock::Now();
    ShowMonthCalendar(now.year, now.month);
}

void UIDailyController::OnPreBtnClick() {
    SetButtonEnabled(nextMonthButton, true);
    SetButtonEnabled(preMonthButton, false);
    LocalDateTime now = PlayerClock::Now();
    // January steps back over the year's end: from month 1 of 2024 to month 12 of 2023.
    if (now.month == 1) ShowMonthCalendar(now.year - 1, 12);
    else ShowMonthCalendar(now.year, now.month - 1);
}

void UIDailyController::ShowMonthCalendar(int year, int month) {
    engine::Log::Debug("ShowMonthCalendar month : ", month);
    // The record is written before the cells are filled, so that the other body and CellOf refer
    // to the same month.
    dataDaily->showingYear = year;
    dataDaily->showingMonth = month;
    FillMonth(year, month);
}

// The flag is set only while ShowMonthApart fills the grid; at other times the score comes from
// GetScore.
int UIDailyController::ScoreOf(int year, int month, int day) const {
    return apart_ ? dataDaily->StoredScore(year, month, day) : dataDaily->GetScore(year, month, day);
}

void UIDailyController::FillMonth(int year, int month) {
    // The body set up after the other one was turned shows the remembered
    // month with its own buttons, so they follow the month shown.
    const LocalDateTime now = PlayerClock::Now();
    const bool current = month == now.month;
    SetButtonEnabled(nextMonthButton, !current);
    SetButtonEnabled(preMonthButton, current);
    monthTitleText->text = I18NManager::Instance().Localize(I18NManager::Format("Month_{0}", {std::to_string(month)}));
    const int first = engine::DateTime::Date(year, month, 1).DayOfWeek();
    const int days = PlayerClock::DaysInMonth(year, month);
    // The anchor is the last cell that can be played: today in the current month, the last day in
    // an earlier one. If the month starts in column 3, the 10th is cell 3 + 10 - 1 = 12, and the
    // end of a 30-day month is cell 32.
    const int anchor = current ? first + now.day - 1 : first + days - 1;
    UpdateMetalBar(year, month);
    bool selectedNow = false;
    for (int i = 0; i < static_cast<int>(dayItemList.size()); ++i) {
        UIDailyDayItem* cell = dayItemList[i];
        // Cells before the first day or after the last are hidden and also made unclickable,
        // because the selection step below relies on `clickable` to tell whether the old cell
        // still holds a playable day.
        if (i < first || i >= first + days) {
            cell->Show(false);
            cell->SetClickable(false);
            continue;
        }
        cell->Show(true);
        const int d = i - first + 1;
        cell->Set(year, month, d, false, false, i <= anchor);
        cell->SetClickable(i <= anchor);
        if (ScoreOf(year, month, d) >= 1) {
            cell->ShowCrown(true, false);
        } else if (cell->clickable) {
            // Each unsolved playable day takes the selection from the one before it, so the latest
            // unsolved day is the one left selected.
            SetSelectedData(cell);
            selectedNow = true;
        }
    }
    UIDailyDayItem* anchorCell = anchor >= 0 && anchor < static_cast<int>(dayItemList.size()) ? dayItemList[anchor] : nullptr;
    if (current && anchorCell && ScoreOf(year, month, now.day) == 0) anchorCell->SetSelected(true);
    // Reached with no selection when this body has not selected a day before and the month offers
    // no unsolved one.
    if (!selectedDate) {
        SetSelectedData(anchorCell);
    } else if (!selectedNow) {
        // Every playable day is solved: the selection stays, shown for the
        // date its cell now holds, or moves to the anchor when that cell is
        // not a day that can be played in this month.
        if (selectedDate->clickable) {
            selectedDate->SetSelected(true);
            UpdateStatisticsInfo(selectedDate->year, selectedDate->month, selectedDate->day);
        } else {
            UIDailyDayItem* keep = selectedDate;
            // Cleared before the anchor is tried, because SetSelectedData returns early for a null
            // or unclickable cell and would otherwise leave the old cell as the day to play.
            selectedDate = nullptr;
            keep->SetSelected(false);
            SetSelectedData(anchorCell);
        }
    }
}

// Fills the grid with the remembered month, or the current one if there is none, without writing
// the month to the player's record. Scores and the solved count are read through the Stored calls
// meanwhile. The flag must be cleared right after, since later taps on a day also go through
// ScoreOf.
void UIDailyController::ShowMonthApart() {
    if (!dataDaily) return;
    const LocalDateTime now = PlayerClock::Now();
    int year = now.year, month = now.month;
    if (dataDaily->showingYear != 0 && dataDaily->showingMonth != 0) year = dataDaily->showingYear, month = dataDaily->showingMonth;
    apart_ = true;
    FillMonth(year, month);
    apart_ = false;
}

void UIDailyController::UpdateMetalBar(int year, int month) {
    const int solved = apart_ ? dataDaily->StoredCompleteCount(year, month) : dataDaily->GetCompleteCount(year, month);
    ShowMedals(solved, PlayerClock::DaysInMonth(year, month));
}

// The fill is placed by its centre, so half its width is added to the bar's left edge to hold that
// edge still. In landscape, with 15 of 30 days solved, the fill is 210 wide and centred at 300 -
// 210 + 105 = 195. With zero days the slider is 0, which avoids a division by zero.
void UIDailyController::ShowMedals(int solved, int days) {
    medalSlider = days > 0 ? static_cast<float>(solved) / static_cast<float>(days) : 0;
    medalDaysText->text = std::to_string(days);
    const BodyLayout L = LayoutFor(landscape_);
    medalSliderFill->size = {barWidth_ * medalSlider, 22};
    medalSliderFill->localPosition = {L.barX - barWidth_ / 2 + barWidth_ * medalSlider / 2, L.barY, 0};
    // The medals sit where they are earned: 10 days, 20 days, the whole month.
    const int at[3] = {10, 20, days};
    for (int i = 0; i < 3; ++i) {
        // In a 30-day month the marks stand at one third, two thirds and the end of the bar: x =
        // 230, 370 and 510 in landscape.
        const float f = days > 0 ? std::min(1.f, static_cast<float>(at[i]) / static_cast<float>(days)) : 1.f;
        medalMarks[i]->localPosition = {L.barX - barWidth_ / 2 + barWidth_ * f, L.barY + 36, 0};
        // Earned medals are enlarged and opaque, those still ahead smaller and faded.
        medalMarks[i]->localScale = solved >= at[i] ? engine::Vec3{1.2f, 1.2f, 1} : engine::Vec3{0.9f, 0.9f, 1};
        if (auto* img = dynamic_cast<engine::Image*>(medalMarks[i])) img->color.a = solved >= at[i] ? 1.f : 0.45f;
    }
}

// Keeps one cell selected at a time. A null or unclickable cell is ignored and the earlier
// selection stays. The old cell is switched off before the new one is switched on, so tapping the
// selected day again leaves it selected.
void UIDailyController::SetSelectedData(UIDailyDayItem* cell) {
    if (!cell || !cell->clickable) return;
    if (selectedDate) selectedDate->SetSelected(false);
    selectedDate = cell;
    cell->SetSelected(true);
    UpdateStatisticsInfo(cell->year, cell->month, cell->day);
}

void UIDailyController::UpdateStatisticsInfo(int year, int month, int day) {
    const int score = ScoreOf(year, month, day);
    I18NManager& t = I18NManager::Instance();
    statisticsTotalText->text = I18NManager::Format("{0}: {1}", {t.Localize("daily.total"), std::to_string(dataDaily->TotalCrown())});
    const bool solved = score > 0;
    statisticsStateText->text = t.Localize(solved ? "daily.solved" : "daily.unsolved");
    // The play and replay buttons occupy the same spot, as do the two state pictures, so one of
    // each pair must be hidden.
    playButton->SetActive(!solved);
    replayButton->SetActive(solved);
    statisticsStateImages[0]->SetActive(!solved);
    statisticsStateImages[1]->SetActive(solved);
}

void UIDailyController::OnDayItemClick(engine::Node* cell) { SetSelectedData(dynamic_cast<UIDailyDayItem*>(cell)); }

// Posts the chosen day first, then runs the callback, with which UIDaily notes that a game was
// started and hides itself. With no day selected nothing is posted, but the callback still runs.
void UIDailyController::OnDailyPlayBtnClick() {
    if (selectedDate)
        EventManager::Instance().PostMessageData(MsgType::UI_Menu_DailyGame,
                                                 engine::DateTime::Date(selectedDate->year, selectedDate->month, selectedDate->day));
    if (OnPlayCallback) OnPlayCallback();
}

void UIDailyController::OnDailyRePlayBtnClick() {
    if (selectedDate) engine::Log::Debug(selectedDate->ToString());
    OnDailyPlayBtnClick();
}

// A reward still running is stopped first, or it would go on to play its clip and redraw over the
// new state. A stopped routine does not reach its own Hide calls, so both overlays are hidden
// here. The month is drawn before a new reward starts, and a null `udDaily` means there is none.
void UIDailyController::Refresh(const UDDaily* udDaily) {
    if (rewardRoutine_) {
        engine::Engine::Current().scheduler.Stop(rewardRoutine_);
        rewardRoutine_ = 0;
    }
    getCrownAnim->Hide();
    getMetalAnim->Hide();
    ShowDailay();
    engine::Log::Debug("udDaily ? ", FlagText(udDaily == nullptr));
    if (!udDaily) return;
    // A medal takes precedence when both flags are set. Passing `this` as owner lets the
    // destructor stop the routine.
    if (udDaily->showMedalAnim) rewardRoutine_ = engine::Engine::Current().StartRoutine(DoShowDailyWinMedalAni(udDaily->date, udDaily->showMedalIndex), this);
    else if (udDaily->showCrownAnim) rewardRoutine_ = engine::Engine::Current().StartRoutine(DoShowDailyWinCrownAni(udDaily->date), this);
}

// Returns null when the date's month is not the one on display, so callers must check the result.
UIDailyDayItem* UIDailyController::CellOf(const engine::DateTime& date) const {
    if (!dataDaily || dataDaily->showingYear != date.year || dataDaily->showingMonth != date.month) return nullptr;
    for (UIDailyDayItem* cell : dayItemList)
        if (cell->Equal(date)) return cell;
    return nullptr;
}

void UIDailyController::HideCurrentDateCrown(const engine::DateTime& date) {
    if (UIDailyDayItem* cell = CellOf(date)) cell->ShowCrown(false, false);
}

engine::Routine UIDailyController::DoShowDailyWinCrownAni(engine::DateTime date) {
    engine::Log::Debug("DoShowUIDailyWinCrownAni DateTime = ", date.DayKey());
    // The index -1 selects the crown overlay instead of a medal.
    return DoShowReward(date, -1);
}

engine::Routine UIDailyController::DoShowDailyWinMedalAni(engine::DateTime date, int index) {
    engine::Log::Debug("DoShowDailyWinMedalAni DateTime = ", date.DayKey());
    return DoShowReward(date, index);
}

// Takes the day's crown away, shows the overlay for three seconds, then plays the clip that brings
// the crown to the cell and redraws the month a second later. The date is passed by value because
// the routine outlives the call that started it. A medal index of -1 shows the crown.
engine::Routine UIDailyController::DoShowReward(engine::DateTime date, int medalIndex) {
    HideCurrentDateCrown(date);
    if (medalIndex >= 0) getMetalAnim->Show(medalIndex);
    else getCrownAnim->Show();
    co_await engine::WaitSeconds{3};
    if (medalIndex >= 0) getMetalAnim->Hide();
    else getCrownAnim->Hide();
    // Looked up again after the wait, since the player may have turned to another month; then no
    // clip is played.
    if (UIDailyDayItem* cell = CellOf(date)) {
        cell->uiNumber->SetActive(false);
        cell->ani.Play(UIDailyDayItem::CLIP_GET_CROWN);
    }
    co_await engine::WaitSeconds{1};
    // Cleared before the routine ends, so a later Refresh does not try to stop one that has
    // finished.
    rewardRoutine_ = 0;
    // Redraws the month on display by now, which need not be the month of the win.
    ShowMonthCalendar(dataDaily->showingYear, dataDaily->showingMonth);
}

}  // namespace ui
