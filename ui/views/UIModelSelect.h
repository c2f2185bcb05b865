// The mode select dialog: one entry per mode; picking one stores it for the
// next new deal (it does not start a game), tells the opener and closes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/views/UIDialog.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

class UIDifficultyItem : public engine::Node {
public:
    explicit UIDifficultyItem(std::string name) : engine::Node(std::move(name)) {}

    engine::Text* titleText = nullptr;
    engine::Node* selectedImage = nullptr;
    engine::Node* unSelectedImage = nullptr;
    engine::Button* selectedButton = nullptr;
    int id = 0;
    std::function<void(int)> selectedCallback;
    bool selected = false;

    // Builds the widgets and wires the button (the creation step).
    void Build(int modeId, const std::string& captionKey);
    bool GetSelected() const { return selected; }
    void SetSelected(bool value);
    void SetSelectedImageActive(bool value);
    void OnSelectedButtonClick() {
        if (selectedCallback) selectedCallback(id);
    }
};

class UIModelSelect : public UIDialog {
public:
    static constexpr const char* ClassName = "UIModelSelect";
    UIModelSelect();

    std::vector<UIDifficultyItem*> difficultyItems;
    std::function<void()> hideCallback;

    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Refresh() override;
    void Layout() override;

    void OnGameSelected(int id);
    void SetGameSelected(int id);

    static std::unique_ptr<engine::Node> Build();
};

}  // namespace ui
