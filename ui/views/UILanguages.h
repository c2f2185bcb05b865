// The languages screen: the 13 languages by their own names; the one tapped
// is marked and the game switches to it when the screen closes, however it closes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/views/UIDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class UILanguagesItem : public engine::Node {
public:
    explicit UILanguagesItem(std::string name) : engine::Node(std::move(name)) {}

    engine::Text* titleText = nullptr;
    engine::Node* selectedImage = nullptr;
    engine::Node* unSelectedImage = nullptr;
    engine::Button* selectedButton = nullptr;
    std::string id;
    std::function<void(const std::string&)> selectedCallback;
    bool selected = false;

    bool GetSelected() const { return selected; }
    void SetSelected(bool value);
    void SetSelectedImageActive(bool value);
    void OnSelectedButtonClick() {
        if (selectedCallback) selectedCallback(id);
    }
};

class UILanguages : public UIDialog {
public:
    static constexpr const char* ClassName = "UILanguages";
    static constexpr const char* ITEM_TEMPLATE = "Prefabs/UILanguagesItem";
    UILanguages() : UIDialog(ClassName) {}

    engine::Node* gridTrans = nullptr;
    std::string currentSelectedId;
    std::map<std::string, UILanguagesItem*> itemDict;

    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Layout() override;
    void Refresh() override {}
    void OnClose() override;

    void LoadItems();
    void OnItemSelected(const std::string& id);
    void UpdateItemSelected(const std::string& id);

    static std::unique_ptr<engine::Node> Build();
    // One row of the list ("Prefabs/UILanguagesItem").
    static std::unique_ptr<UILanguagesItem> BuildItem();
};

}  // namespace ui
