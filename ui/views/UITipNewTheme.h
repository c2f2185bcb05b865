// The new-theme tip: the thumbnail of a theme just unlocked and a button
// that applies it at once; closing it leaves the table as it is.
#pragma once

#include <memory>

#include "engine/scene/Text.h"
#include "player/DataTheme.h"
#include "ui/views/UIDialog.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace ui {

class UITipNewTheme : public UIDialog {
public:
    static constexpr const char* ClassName = "UITipNewTheme";
    UITipNewTheme();

    engine::Button* applyButton = nullptr;
    engine::Image* themeBg = nullptr;

    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Layout() override;
    void Refresh() override;
    void OnApplayClick();

    static std::unique_ptr<engine::Node> Build();

private:
    DataTheme theme_;
};

}  // namespace ui
