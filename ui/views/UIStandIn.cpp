/*
 * Serves several screens with one generic panel that shows a text and a close button.
 * RegisterTemplates stores one factory per view name, and each factory builds a UIStandIn with
 * that entry's type and mode. Refresh and OnCloseButtonClick both read the data given to the view:
 * the first for the text, the second for the function that is to follow the closing.
 */
#include "ui/views/UIStandIn.h"

#include <functional>

#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/ViewKit.h"
#include "ui/views/ViewManager.h"

namespace ui {

void UIStandIn::Init() {
    // The cast gives null both for a missing node and for one that is not a button; the view then
    // simply has no close handler.
    if (auto* close = dynamic_cast<engine::Button*>(FindByName("CloseButton"))) {
        close->AddListener([this] { OnCloseButtonClick(); });
        Bind("closeButton", close);
    }
    SetupMask();
}

void UIStandIn::Layout() {
    engine::Node* panel = FindByName("Panel");
    if (!panel) return;
    if (Name() == "UIToast") {
        // Low on the screen, clear of the cards.
        panel->size = {560, 240};
        panel->localPosition = {0, isLandscape ? -200.f : -350.f, 0};
    } else {
        // Replaces the size given at build time: wide and low in landscape, narrow and tall in
        // portrait.
        panel->size = isLandscape ? engine::Vec2{900, 520} : engine::Vec2{620, 760};
    }
}

void UIStandIn::Refresh() {
    // A message box record: its text stands in for the box, OK for its first button.
    if (auto* title = dynamic_cast<engine::Text*>(FindByName("Title"))) {
        // The pointer form of any_cast gives null for empty data or another type instead of
        // throwing. The view's own name is then shown, in the larger font.
        const auto* box = std::any_cast<UDMessageBox>(&data);
        title->text = box ? box->message : Name();
        title->fontSize = box ? 26.f : 34.f;
    }
}

void UIStandIn::OnCloseButtonClick() {
    // The rate dialog carries what follows it (the win screen) as its data.
    std::function<void()> next;
    // The data holds one type at a time, so at most one of these two casts succeeds. The function
    // is copied out because the pointer reaches into data, which is reset below.
    if (const auto* cb = std::any_cast<std::function<void()>>(&data)) next = *cb;
    if (const auto* box = std::any_cast<UDMessageBox>(&data)) next = box->okCallback;
    // Reset before next runs: done afterwards, it could wipe data that next had just given to this
    // same view.
    data.reset();
    Hide();
    if (next) next();
}

void UIStandIn::RegisterTemplates() {
    struct Entry {
        const char* name;
        UIType type;
        UIMode mode;
    };
    static const Entry entries[] = {
        {"UIOption", UIType::Normal, UIMode::HideOther},     {"UILanguages", UIType::Normal, UIMode::None},
        {"UIStatistics", UIType::Normal, UIMode::HideOther}, {"UIMessageBoxOK", UIType::PopUp, UIMode::None},
        {"UIMessageBoxYN", UIType::PopUp, UIMode::None},     {"UIMessageBoxNY", UIType::PopUp, UIMode::None},
        {"UIRate", UIType::PopUp, UIMode::None},             {"UIToast", UIType::PopUp, UIMode::None},
        {"KivQuitWindow", UIType::PopUp, UIMode::None},
    };
    for (const Entry& e : entries) {
        // Each factory holds its own copy of the entry and runs later, whenever the template is
        // instantiated.
        engine::Resources::RegisterTemplate(ViewManager::KeyOf(e.name), [e]() -> std::unique_ptr<engine::Node> {
            using namespace kit;
            auto view = std::make_unique<UIStandIn>(e.name, e.type, e.mode);
            // A toast lets the player go on; every other screen covers the table.
            if (std::string(e.name) != "UIToast") {
                AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.45f));
                AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
            }
            engine::Node* panel = AddImage(view.get(), "Panel", "ui_panel", {620, 760}, {0, 0, 0});
            AddText(panel, "Title", e.name, 34, {560, 60}, {0, 60, 0}, Rgba(0x203040));
            AddButton(panel, "CloseButton", "ui_button", {220, 80}, {0, -80, 0}, Rgba(0x2e7d32));
            AddCaption(view->FindByName("CloseButton"), "Caption", "common.ok", 28, {200, 60}, {0, 0, 0});
            return view;
        });
    }
}

}  // namespace ui
