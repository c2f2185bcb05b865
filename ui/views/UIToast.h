// A short text low on the screen that goes away by itself; the player can
// go on playing under it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/views/UDToast.h"
#include "ui/views/UIView.h"

namespace engine {
class Text;
}

namespace ui {

class UIToast : public UIView {
public:
    static constexpr const char* ClassName = "UIToast";
    // Longer texts are cut, counted in 16-bit text units.
    static constexpr size_t UIToastTextLengthLimit = 300;

    UIToast();

    engine::Text* messageText = nullptr;
    engine::Node* panelTrans = nullptr;
    float delayHide = 1.5f;
    std::function<void()> callback;

    static void Show(const std::string& message) { Show(message, 1.5f, nullptr); }
    static void Show(const std::string& message, float delay) { Show(message, delay, nullptr); }
    static void Show(const std::string& message, float delay, std::function<void()> callback);

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override {}
    void Layout() override {}
    void Refresh() override;
    void Active() override;
    void Hide() override;

    // The first `limit` 16-bit units of a UTF-8 text, never splitting a character.
    static std::string CutToUnits(const std::string& text, size_t limit);

    static std::unique_ptr<engine::Node> Build();

private:
    void CountDown(double dt);
    std::vector<double> hideTimers_;  // seconds left of each opening's schedule
};

}  // namespace ui
