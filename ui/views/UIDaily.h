// The daily calendar dialog: a portrait and a landscape calendar body, and
// three unmarked buttons of the developer entry. Opened from the menu, the
// start box, and after a daily win with the reward to play.
#pragma once

#include <memory>

#include "engine/scene/Text.h"
#include "ui/views/UIDailyController.h"
#include "ui/views/UIDialog.h"

namespace ui {

class UIDaily : public UIDialog {
public:
    static constexpr const char* ClassName = "UIDaily";
    UIDaily();

    UIDailyController* itemP = nullptr;
    UIDailyController* itemL = nullptr;
    engine::Button* devInputCodeBtn1 = nullptr;
    engine::Button* devInputCodeBtn2 = nullptr;
    engine::Button* devInputCodeBtn3 = nullptr;

    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Layout() override;
    void Active() override { UIDialog::Active(); }
    void Refresh() override;
    void OnClose() override;
    void InitDevInputCodeBtns();

    engine::Node* FindField(const std::string& field) const override;
    UIDailyController* CurrentBody() const { return isLandscape ? itemL : itemP; }

    static std::unique_ptr<engine::Node> Build();

private:
    bool playing_ = false;
};

}  // namespace ui
