// The developer panel: three switches that bend the rules (win at once,
// place any card anywhere, pick up any card), the deal being played, a
// button that lets the game solve the deal, and clearing the player's
// progress behind a confirmation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Text.h"
#include "ui/views/ToggleGroupExtension.h"
#include "ui/views/UIDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class UIDeveloper : public UIDialog {
public:
    static constexpr const char* ClassName = "UIDeveloper";
    UIDeveloper();

    engine::Text* playInfoText = nullptr;
    // Each a choice of two: index 0 on, index 1 off.
    ToggleGroupExtension* winToggle = nullptr;
    ToggleGroupExtension* moveCardToggle = nullptr;
    ToggleGroupExtension* playCardToggle = nullptr;
    engine::Node* autoPlayCell = nullptr;
    engine::Button* autoPlayButton = nullptr;
    engine::Button* resetDataButton = nullptr;
    engine::Button* adDevButton = nullptr;

    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Layout() override;
    void Refresh() override;
    // The deal's line, as the panel opens; alone, it touches nothing else.
    void ShowPlayInfo();

    void AddListener();
    void OnWinChanged(int index);
    void OnMoveCardChanged(int index);
    void OnPlayCardChanged(int index);
    void OnResetDataClick();
    void OnSolveClick();
    // What the confirmation's yes does.
    static void ResetData();

    static std::unique_ptr<engine::Node> Build();

private:
};

}  // namespace ui
