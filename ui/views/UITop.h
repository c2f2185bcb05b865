// The top bar: score, elapsed time and moves of the running game, with
// localised captions; in landscape it lies along the bottom edge beside the
// side bar and slides out of sight with it.
#pragma once

#include <memory>
#include <string>

#include "ui/views/UIView.h"

namespace engine {
class Text;
}

namespace ui {

class UITop : public UIView {
public:
    static constexpr const char* ClassName = "UITop";
    static constexpr float BAR_HEIGHT = 45;
    UITop();
    ~UITop() override;

    engine::Text* scoreText = nullptr;
    engine::Text* timeText = nullptr;
    engine::Text* stepText = nullptr;
    std::string scoreTitle, timeTitle, stepTitle;

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Layout() override;

    void SetTitleText();
    void SetTopState(bool value);
    void UpdateTexts();
    // The bar's position below the top edge of the screen (y up, so mostly negative).
    float AnchoredY() const;

    static std::unique_ptr<engine::Node> Build();

private:
    int languageHandle_ = -1;
};

}  // namespace ui
