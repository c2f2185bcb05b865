/*
 * Opens and hides a view, moves it under the root for its type and releases what was registered
 * for it. Active and Hide drive the hooks that derived views fill in. Only handlers added through
 * Listen, or with the view as owner, are removed by the destructor.
 */
#include "ui/views/UIView.h"

#include "engine/core/Engine.h"
#include "engine/scene/Button.h"
#include "rules/ShareData.h"
#include "ui/views/ViewManager.h"

namespace ui {

// Null for an unknown field and for a widget that is not a button.
engine::Button* UIFields::ButtonField(const std::string& field) const { return dynamic_cast<engine::Button*>(Field(field)); }

UIView::~UIView() {
    for (auto& [type, id] : listeners_) EventManager::Instance().RemoveListener(type, id);
    if (auto* e = engine::Engine::CurrentOrNull()) {
        e->RemoveUpdates(this);
        e->scheduler.StopOwner(this);
        e->tweens.KillTarget(this, false);
    }
}

void UIView::Listen(const std::string& msgType, EventManager::Handler handler) {
    listeners_.emplace_back(msgType, EventManager::Instance().AddListener(msgType, std::move(handler)));
}

// Layout runs before the view is shown, Refresh once it counts as active.
void UIView::Active() {
    Layout();
    SetActive(true);
    isActived = true;
    Refresh();
    OnFocus(true);
}

void UIView::Hide() {
    SetActive(false);
    isActived = false;
    OnFocus(false);
}

void UIView::AnchorUI() {
    if (!ViewManager::HasInstance()) return;
    ViewManager* m = &ViewManager::Instance();
    engine::Node* container = GetUIType() == UIType::Fixed   ? m->fixedRoot
                              : GetUIType() == UIType::PopUp ? m->popupRoot
                                                             : m->normalRoot;
    // A fresh view is a root the manager adds itself; only placed views move here.
    if (!container || !Parent() || Parent() == container) return;
    // Position, scale and size are put back after the move, so they hold the same numbers relative
    // to the new root.
    engine::Vec3 pos = localPosition, scale = localScale;
    engine::Vec2 sz = size;
    SetParent(container);
    localPosition = pos;
    localScale = scale;
    size = sz;
}

void UIView::SetupMask() {
    if (engine::Node* mask = FindByName("Mask")) {
        float side = static_cast<float>(ShareData::GetMaxReferenceScreenSzie());
        mask->size = {side, side};
    }
}

}  // namespace ui
