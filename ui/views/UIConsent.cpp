#include "ui/views/UIConsent.h"

#include "engine/scene/Button.h"
#include "services/consent/ConsentManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

std::unique_ptr<engine::Node> UIConsent::Build() {
    using namespace kit;
    auto view = std::make_unique<UIConsent>();
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = AddImage(view.get(), "Panel", "ui_panel", {620, 640}, {0, 0, 0});
    AddText(panel, "Title", "Your privacy", 36, {560, 60}, {0, 230, 0}, Rgba(0x203040));
    AddText(panel, "Text1", "Advertisements keep the game free.", 24, {560, 40}, {0, 140, 0}, Rgba(0x203040));
    AddText(panel, "Text2", "May we and our partners store and read", 24, {560, 40}, {0, 95, 0}, Rgba(0x203040));
    AddText(panel, "Text3", "information on this device for them?", 24, {560, 40}, {0, 50, 0}, Rgba(0x203040));
    AddText(panel, "Text4", "You can play either way.", 24, {560, 40}, {0, 5, 0}, Rgba(0x203040));
    engine::Button* accept = AddButton(panel, "AcceptButton", "ui_button", {240, 84}, {-135, -180, 0}, Rgba(0x2e7d32));
    AddText(accept, "Caption", "Accept", 28, {220, 60}, {0, 0, 0});
    engine::Button* reject = AddButton(panel, "RejectButton", "ui_button", {240, 84}, {135, -180, 0}, Rgba(0x546e7a));
    AddText(reject, "Caption", "Refuse", 28, {220, 60}, {0, 0, 0});
    view->acceptButton = accept;
    view->rejectButton = reject;
    view->Bind("acceptButton", accept);
    view->Bind("rejectButton", reject);
    return view;
}

void UIConsent::Init() {
    if (auto* b = dynamic_cast<engine::Button*>(acceptButton)) b->AddListener([this] { OnAnswer(true); });
    if (auto* b = dynamic_cast<engine::Button*>(rejectButton)) b->AddListener([this] { OnAnswer(false); });
    SetupMask();
}

void UIConsent::Layout() {
    if (engine::Node* panel = FindByName("Panel")) panel->size = isLandscape ? engine::Vec2{820, 560} : engine::Vec2{620, 640};
}

void UIConsent::OnAnswer(bool accepted) {
    Hide();
    ConsentManager::Instance().Answer(accepted);
}

}  // namespace ui
