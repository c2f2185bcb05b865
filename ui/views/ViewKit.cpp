/*
 * Builds the shared dialog frame, places its top bar, measures the landscape space beside the menu
 * and localises captions. LayoutTopBar finds its nodes by the names AddDialogFrame gave them, so
 * the two must agree.
 */
#include "ui/views/ViewKit.h"

#include "engine/scene/Canvas.h"
#include "present/i18n/I18NManager.h"
#include "rules/ShareData.h"

namespace ui::kit {

engine::Node* AddDialogFrame(engine::Node* view, const std::string& titleKey) {
    engine::Node* mask = AddImage(view, "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    // AddImage turns raycastTarget off, so this invisible button, not the mask, takes the presses.
    AddButton(mask, "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = view->CreateChild<engine::Image>("Panel", "ui_panel");
    engine::Node* topBar = Place(panel->CreateChild<engine::Node>("TopBar"), {660, 90}, {0, 480, 0});
    AddCaption(topBar, "Title", titleKey, 34, {460, 60}, {0, 0, 0}, Rgba(0x203040));
    AddButton(topBar, "CloseButton", "icon_close", {64, 64}, {270, 0, 0}, Rgba(0x203040));
    return panel;
}

void LayoutTopBar(engine::Node* panel) {
    if (!panel) return;
    engine::Node* topBar = panel->FindByName("TopBar");
    if (!topBar) return;
    topBar->size = {panel->size.x, 90};
    // Measured from the panel's centre: a panel 900 high puts the bar at y 390.
    topBar->localPosition = {0, panel->size.y / 2 - 60, 0};
    if (engine::Node* close = topBar->FindByName("CloseButton")) close->localPosition = {panel->size.x / 2 - 60, 0, 0};
}

FreeArea LandscapeFreeArea(const engine::Node& view, float margin) {
    const engine::Canvas* c = engine::CanvasOf(view);
    const float width = c ? c->size.x : 1280.f;
    const float bar = static_cast<float>(ShareData::MENU_BAR_HEIGHT);
    // The bar stands on the left, or on the right for the left hand.
    const float side = ShareData::IsLeftHand() ? -1.f : 1.f;
    // With a canvas 1280 wide, a bar of 100 on the left and margin 16, the centre is 50 and the
    // width 1148.
    return {side * bar / 2, width - bar - 2 * margin};
}

std::string Caption(const std::string& key) {
    std::string text = I18NManager::Instance().Localize(key);
    return text.empty() ? key : text;
}

}  // namespace ui::kit
