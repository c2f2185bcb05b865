// Full-screen dialog that slides in from the left and out to the right, with
// a dimming mask shown while it rests and an optional close button.
#pragma once

#include "ui/views/UIView.h"

namespace ui {

class UIDialog : public UIView {
public:
    using UIView::UIView;

    engine::Node* uiMask = nullptr;
    engine::Node* uiPanel = nullptr;
    float moveDuration = 0.3f;

    UIType GetUIType() const override { return UIType::Normal; }
    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Layout() override;
    void Active() override;
    void Hide() override;

    virtual void OnClose() {}
    virtual void OnActiveAnimComplete();
    virtual void OnHideAnimComplete();
    void OnCloseButtonClick() { Hide(); }
};

}  // namespace ui
