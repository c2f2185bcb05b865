// Placeholder for the screens that are not built yet (options, languages,
// statistics, message boxes, toast, rate dialog, quit prompt): a panel with its name and a
// close button, with the type and mode of the real screen, so the back
// stack and the menus behave as they will.
#pragma once

#include <memory>
#include <string>

#include "ui/views/UIView.h"

namespace ui {

class UIStandIn : public UIView {
public:
    UIStandIn(std::string name, UIType type, UIMode mode) : UIView(std::move(name)), type_(type), mode_(mode) {}

    UIType GetUIType() const override { return type_; }
    UIMode GetUIMode() const override { return mode_; }
    void Init() override;
    void Layout() override;
    void Refresh() override;
    void OnCloseButtonClick();

    // Registers the stand-in templates under their view names.
    static void RegisterTemplates();

private:
    UIType type_;
    UIMode mode_;
};

}  // namespace ui
