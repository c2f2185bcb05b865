// One day cell of the daily calendar: the day's number (plain and in the
// selected look), the crown of a solved day, the selection highlight, the
// mark of a playable day, and the clip that brings a newly won crown in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/AnimationPlayer.h"
#include "engine/scene/Node.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class UIDailyDayItem : public engine::Node {
public:
    static constexpr const char* PREFAB = "Prefabs/UIDailyDayItem";
    static constexpr const char* CLIP_GET_CROWN = "AM_DataGetCrown";
    explicit UIDailyDayItem(std::string name = "UIDailyDayItem") : engine::Node(std::move(name)) {}

    engine::Text* uiNumber = nullptr;
    engine::Text* uiSelectedNumber = nullptr;
    engine::Node* uiIconCrown = nullptr;
    engine::Node* uiTodayIcon = nullptr;
    engine::Node* uiBefore = nullptr;
    engine::Node* uiLayout = nullptr;
    engine::Button* button = nullptr;  // the cell's tap area
    engine::AnimationPlayer ani{this};
    int year = 0, month = 0, day = 0;
    bool clickable = false;
    std::function<void(engine::Node*)> onItemClick;

    bool IsShowCrown() const;
    void Set(int y, int m, int d, bool isCrown, bool isSelected, bool isBefore);
    void HideCrowns();
    void ShowCrown(bool isShow, bool playAni);
    void Show(bool value);
    void SetClickable(bool value);
    void SetSelected(bool value);
    void OnItemClick();
    bool Equal(const engine::DateTime& date) const;
    std::string ToString() const;

    // The cell template, `w` x `h` units.
    static std::unique_ptr<engine::Node> Build(float w = 84, float h = 76);
};

}  // namespace ui
