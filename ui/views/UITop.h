// The top bar: score, elapsed time and moves of the running game, with
// localised captions; in landscape it lies along the bottom edge beside the
// side bar and slides out of sight with it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/views/UIView.h"

namespace engine {
class Button;
class Image;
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
    // Whether the deal can still be won: green, red with "!", grey with "?"
    // while not decided; hidden when the player switched it off.
    engine::Button* winnableMark = nullptr;
    engine::Text* winnableGlyph = nullptr;

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Layout() override;

    void SetTitleText();
    void SetTopState(bool value);
    void UpdateTexts();
    void UpdateMark();
    // The mark pressed on a lost table: undo back to where it was still
    // winnable, or see a line that wins the deal.
    void OnMarkClick();
    static void OfferWinningLine(std::function<void()> declined);
    // The bar's position below the top edge of the screen (y up, so mostly negative).
    float AnchoredY() const;

    static std::unique_ptr<engine::Node> Build();

private:
    int languageHandle_ = -1;
};

}  // namespace ui
