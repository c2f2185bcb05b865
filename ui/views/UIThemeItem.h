// One entry of the themes grid: the theme's thumbnail, the in-use mark and
// the two lock badges (won games, rewarded video).
#pragma once

#include <functional>
#include <string>

#include "player/DataTheme.h"
#include "ui/views/UIView.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

class UIThemeItem : public engine::Node {
public:
    explicit UIThemeItem(std::string name = "UIThemeItem") : engine::Node(std::move(name)) {}
    static constexpr const char* PREFAB = "Prefabs/UIThemeItem";
    static constexpr float WIDTH = 180, HEIGHT = 234;

    engine::Button* button = nullptr;
    engine::Image* bgImage = nullptr;
    engine::Node* inUsedGo = nullptr;
    engine::Node* videoLock = nullptr;
    engine::Node* winTimeLock = nullptr;
    engine::Text* winTimeText = nullptr;  // the wins the lock asks for
    std::function<void(int)> itemClickCallback;
    int id = 0;
    bool selected = false;

    void SetData(const DataTheme& theme);
    void SetSelected(bool value);
    bool Selected() const { return selected; }
    void SetUnlock();
    void OnItemClick() {
        if (itemClickCallback) itemClickCallback(id);
    }

    // The item template.
    static std::unique_ptr<engine::Node> Build();
};

}  // namespace ui
