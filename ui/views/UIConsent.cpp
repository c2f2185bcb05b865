/*
 * Builds the consent question over a dimmed screen, arranges it for either orientation and passes
 * the answer on. Build creates the parts in portrait measures and stores the two buttons, which
 * must be in place before Init attaches the answers to them. Layout finds the other parts by the
 * names given in Build, so a renamed part would no longer be arranged.
 */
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
    AddCaption(panel, "Title", "consent.title", 36, {560, 60}, {0, 230, 0}, Rgba(0x203040));
    // One paragraph: each language wraps it into the box as it needs.
    AddCaption(panel, "Message", "consent.message", 26, {560, 250}, {0, 60, 0}, Rgba(0x203040));
    engine::Button* accept = AddButton(panel, "AcceptButton", "ui_button", {240, 84}, {-135, -180, 0}, Rgba(0x2e7d32));
    AddCaption(accept, "Caption", "consent.accept", 28, {220, 60}, {0, 0, 0});
    engine::Button* reject = AddButton(panel, "RejectButton", "ui_button", {240, 84}, {135, -180, 0}, Rgba(0x546e7a));
    AddCaption(reject, "Caption", "consent.refuse", 28, {220, 60}, {0, 0, 0});
    view->acceptButton = accept;
    view->rejectButton = reject;
    view->Bind("acceptButton", accept);
    view->Bind("rejectButton", reject);
    return view;
}

void UIConsent::Init() {
    // The fields are plain nodes, so the cast is needed to reach AddListener; a null or other node
    // gets no listener.
    if (auto* b = dynamic_cast<engine::Button*>(acceptButton)) b->AddListener([this] { OnAnswer(true); });
    if (auto* b = dynamic_cast<engine::Button*>(rejectButton)) b->AddListener([this] { OnAnswer(false); });
    SetupMask();
}

void UIConsent::Layout() {
    // Landscape: a wider, lower panel; the paragraph takes the width.
    engine::Node* panel = FindByName("Panel");
    if (!panel) return;
    // The portrait values here and below repeat those in Build, so a change to one belongs in
    // both.
    panel->size = isLandscape ? engine::Vec2{820, 560} : engine::Vec2{620, 640};
    if (engine::Node* title = panel->FindByName("Title")) {
        title->size = isLandscape ? engine::Vec2{760, 60} : engine::Vec2{560, 60};
        title->localPosition = {0, isLandscape ? 200.f : 230.f, 0};
    }
    if (engine::Node* message = panel->FindByName("Message")) {
        message->size = isLandscape ? engine::Vec2{740, 200} : engine::Vec2{560, 250};
        message->localPosition = {0, isLandscape ? 50.f : 60.f, 0};
    }
    // The buttons mirror each other about the panel's centre: accept at -135 and reject at 135 in
    // portrait, -160 and 160 in landscape.
    for (engine::Node* button : {acceptButton, rejectButton})
        if (button) button->localPosition = {(button == acceptButton ? -1.f : 1.f) * (isLandscape ? 160.f : 135.f),
                                             isLandscape ? -160.f : -180.f, 0};
}

void UIConsent::OnAnswer(bool accepted) {
    // The question is told to hide first, so whatever the answer sets off comes after that.
    Hide();
    ConsentManager::Instance().Answer(accepted);
}

}  // namespace ui
