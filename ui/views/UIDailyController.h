// One body of the daily calendar (portrait or landscape): the month grid of
// 42 day cells, the month navigation (this month and the one before only),
// the selected day's state with play or replay, the month's progress
// towards its medals, and the reward routines after a daily win.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Text.h"
#include "engine/core/DateTime.h"
#include "engine/routine/Routine.h"
#include "ui/views/UDDaily.h"
#include "ui/views/UIDailyDayItem.h"
#include "ui/views/UIGetCrown.h"
#include "ui/views/UIGetMedal.h"
#include "ui/views/UIViewOrientation.h"

class DataDaily;

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

class UIDailyController : public UIViewBody {
public:
    static constexpr int CELLS = 42;
    explicit UIDailyController(std::string name) : UIViewBody(std::move(name)) {}
    ~UIDailyController() override;

    engine::Node* calendarGrid = nullptr;
    std::vector<UIDailyDayItem*> dayItemList;
    engine::Button* nextMonthButton = nullptr;
    engine::Button* preMonthButton = nullptr;
    engine::Text* monthTitleText = nullptr;
    engine::Text* statisticsStateText = nullptr;
    engine::Text* statisticsTotalText = nullptr;
    std::vector<engine::Node*> statisticsStateImages;
    engine::Button* playButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Text* medalDaysText = nullptr;
    engine::Node* medalSliderFill = nullptr;  // drawn over the bar's width times the value
    float medalSlider = 0;                    // 0 .. 1
    std::vector<engine::Node*> medalMarks;    // the three medals along the bar
    UIGetCrown* getCrownAnim = nullptr;
    UIGetMedal* getMetalAnim = nullptr;
    UIDailyDayItem* selectedDate = nullptr;
    DataDaily* dataDaily = nullptr;
    std::function<void()> OnPlayCallback;
    bool init = false;

    void Setup();
    void SetupCalendar();
    void ShowMonthCalendar(int year, int month);
    // The month the calendar will show, filled in as its opening fills it
    // (day numbers, crowns, the selected day and its state, the medals) but
    // read only where it is stored and storing nothing (a first look at a
    // month stores its empty record; a month never stored reads as unplayed)
    // and leaving the month on display as it was: for laying the calendar
    // out before it opens.
    void ShowMonthApart();
    void Refresh(const UDDaily* udDaily);
    void AddListener();
    void ShowDailay();
    void OnNextBtnClick();
    void OnPreBtnClick();
    void SetSelectedData(UIDailyDayItem* cell);
    void UpdateMetalBar(int year, int month);
    // The bar and the medals for `solved` days of a month of `days`.
    void ShowMedals(int solved, int days);
    void UpdateStatisticsInfo(int year, int month, int day);
    void OnDayItemClick(engine::Node* cell);
    engine::Routine DoShowDailyWinCrownAni(engine::DateTime date);
    engine::Routine DoShowDailyWinMedalAni(engine::DateTime date, int index);
    void HideCurrentDateCrown(const engine::DateTime& date);
    void OnDailyPlayBtnClick();
    void OnDailyRePlayBtnClick();
    bool IsShowingReward() const { return rewardRoutine_ != 0; }

    // Builds the widgets of a body laid out for portrait or landscape.
    void Build(bool landscape);

private:
    // ShowMonthCalendar without remembering the month shown.
    void FillMonth(int year, int month);
    // A day's score as the calendar reads it; apart, only where stored.
    int ScoreOf(int year, int month, int day) const;
    engine::Routine DoShowReward(engine::DateTime date, int medalIndex);
    UIDailyDayItem* CellOf(const engine::DateTime& date) const;
    void SetButtonEnabled(engine::Button* b, bool enabled);
    bool landscape_ = false;
    bool apart_ = false;  // inside ShowMonthApart
    float barWidth_ = 0;
    std::uint64_t rewardRoutine_ = 0;
};

}  // namespace ui
