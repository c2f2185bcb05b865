// The themes screen: every theme as a thumbnail in a grid, the one in use
// marked; a tap on an available theme applies it at once, a locked one says
// how it unlocks (won games) or offers a rewarded video.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Text.h"
#include "ui/views/UIDialog.h"
#include "ui/views/UIThemeItem.h"

namespace engine {
class Button;
}

namespace ui {

class UITheme : public UIDialog {
public:
    static constexpr const char* ClassName = "UITheme";
    static constexpr int MAX_VIDEOS_A_DAY = 3;
    UITheme();

    engine::Node* gridTrans = nullptr;
    engine::Button* applyButton = nullptr;
    int currentSelectedId = 0;
    std::map<int, UIThemeItem*> itemDict;
    std::vector<UIThemeItem*> itemOrder;  // the grid, in the list's order

    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Layout() override;
    void Refresh() override;

    void AddListener();
    void LoadItems();
    void OnItemClickCallback(int id);
    void UpdateItemSelected(int id);
    void UnlockItem(int id);
    void OnApplyClick();
    void HandleEventThemeChanged();

    // After a win: unlocks the first theme in list order whose win count is
    // reached and opens its tip; at most one per win.
    static bool UnlockThemeAfterWin();

    static std::unique_ptr<engine::Node> Build();

private:
    void ShowMessage(const std::string& text);
    void BindItem(UIThemeItem* item);
};

}  // namespace ui
