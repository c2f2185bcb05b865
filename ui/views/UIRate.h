// The rating question: five stars and a close button over whatever is on
// screen. A tapped star lights it and those before it, hands the rating on
// and closes; either way the opener's callback runs once the dialog is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/AnimationPlayer.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/UIView.h"

namespace engine {
class Button;
}

namespace ui {

class UIRate : public UIView {
public:
    static constexpr const char* ClassName = "UIRate";
    UIRate() : UIView(ClassName) {}

    std::vector<engine::Button*> stars;
    std::function<void()> closeCallback;
    engine::AnimationPlayer uiAnimation{this};
    engine::Node* messageBoxTrans = nullptr;
    engine::Button* closeButton = nullptr;

    static void Show(std::function<void()> cb);

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override;
    void Layout() override {}
    void Refresh() override;
    void Active() override;
    void Hide() override { CloseAnim(); }

    void CloseAnim();
    void OnStarChanged(engine::Button* star);
    static void SetStarSelected(engine::Button* button, bool value);
    void OnRateCloseClick() { Hide(); }

    static std::unique_ptr<engine::Node> Build();

private:
    engine::Routine DoClose();
    engine::Routine SaveAtRest();  // commits what opening noted, once the box stands still
    std::uint64_t closing_ = 0;
    std::uint64_t saving_ = 0;
};

}  // namespace ui
