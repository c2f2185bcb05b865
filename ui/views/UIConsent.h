// The privacy consent question, asked before any advertisement is requested
// where the law wants it: accept or refuse; the answer goes to the services'
// consent manager, which stores it and lets advertising start.
#pragma once

#include <memory>

#include "ui/views/UIView.h"

namespace ui {

class UIConsent : public UIView {
public:
    static constexpr const char* ClassName = "UIConsent";
    UIConsent() : UIView(ClassName) {}

    engine::Node* acceptButton = nullptr;
    engine::Node* rejectButton = nullptr;

    UIType GetUIType() const override { return UIType::PopUp; }
    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Layout() override;
    void OnAnswer(bool accepted);

    static std::unique_ptr<engine::Node> Build();
};

}  // namespace ui
