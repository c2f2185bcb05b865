// The statistics screen: one block of figures per difficulty (1, 2, 4, 10,
// 11, always all five), and a reset behind a yes/no question.
#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "player/SuitStatistics.h"
#include "ui/views/UIDialog.h"

class DataStatistics;

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class UIStatisticsItem : public engine::Node {
public:
    explicit UIStatisticsItem(std::string name) : engine::Node(std::move(name)) {}

    engine::Text* suitTitleText = nullptr;
    engine::Text* gameTimeText = nullptr;  // games played
    engine::Text* winText = nullptr;
    engine::Text* continuousWinText = nullptr;
    engine::Text* winRateText = nullptr;
    engine::Text* bestStepText = nullptr;
    engine::Text* bestTimeText = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::Text* totalScoreText = nullptr;

    void SetStatistics(const SuitStatistics& record);
    // Portrait: two columns of figures; landscape: one narrow column.
    void Arrange(bool landscape);
};

class UIStatistics : public UIDialog {
public:
    static constexpr const char* ClassName = "UIStatistics";
    static constexpr const char* ITEM_TEMPLATE = "Prefabs/UIStatisticsItem";
    UIStatistics() : UIDialog(ClassName) {}

    engine::Node* gridTrans = nullptr;
    engine::Button* resetButton = nullptr;
    DataStatistics* statistics = nullptr;

    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Layout() override;
    void Refresh() override;

    engine::Routine LoadItems();
    void OnResetClick();

    static std::unique_ptr<engine::Node> Build();
    // One block ("Prefabs/UIStatisticsItem").
    static std::unique_ptr<UIStatisticsItem> BuildItem();

private:
    void PlaceItems();
};

}  // namespace ui
