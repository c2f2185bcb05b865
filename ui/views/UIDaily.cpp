#include "ui/views/UIDaily.h"

#include <algorithm>

#include "engine/scene/Button.h"
#include "ui/views/DevHelper.h"
#include "ui/views/UIGameComplete.h"
#include "ui/views/ViewKit.h"

namespace ui {

UIDaily::UIDaily() : UIDialog(ClassName) {}

std::unique_ptr<engine::Node> UIDaily::Build() {
    using namespace kit;
    auto view = std::make_unique<UIDaily>();
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = view->CreateChild<engine::Image>("Panel", "ui_panel");
    engine::Node* topBar = Place(panel->CreateChild<engine::Node>("TopBar"), {660, 90}, {0, 515, 0});
    AddCaption(topBar, "Title", "daily.title", 36, {440, 60}, {-20, 0, 0}, Rgba(0x203040));
    AddButton(topBar, "CloseButton", "icon_close", {64, 64}, {270, 0, 0}, Rgba(0x203040));
    view->itemP = panel->CreateChild<UIDailyController>("Portrait");
    view->itemP->Build(false);
    view->itemL = panel->CreateChild<UIDailyController>("Landscape");
    view->itemL->Build(true);
    // Unmarked: nothing is drawn, only the taps count.
    const char* names[3] = {"devInputCodeBtn1", "devInputCodeBtn2", "devInputCodeBtn3"};
    engine::Button** slots[3] = {&view->devInputCodeBtn1, &view->devInputCodeBtn2, &view->devInputCodeBtn3};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = AddButton(panel, names[i], "", {90, 90}, {0, 0, 0}, Rgba(0x000000, 0));
        view->Bind(names[i], *slots[i]);
    }
    return view;
}

void UIDaily::Init() {
    UIDialog::Init();
    InitDevInputCodeBtns();
}

void UIDaily::InitDevInputCodeBtns() {
    devInputCodeBtn1->AddListener([] { DevHelper::CheckOpenCode("1"); });
    devInputCodeBtn2->AddListener([] { DevHelper::CheckOpenCode("2"); });
    devInputCodeBtn3->AddListener([this] {
        if (DevHelper::CheckOpenCode("3")) Hide();
    });
}

void UIDaily::Layout() {
    SetActive(false);
    if (uiPanel) {
        // In landscape beside the menu's side bar, never over it.
        const kit::FreeArea free = kit::LandscapeFreeArea(*this, 8);
        uiPanel->localPosition = isLandscape ? engine::Vec3{free.centerX, 0, 0} : engine::Vec3{4, 35, 0};
        uiPanel->size = isLandscape ? engine::Vec2{std::min(1250.f, free.width), 715} : engine::Vec2{660, 1150};
        const engine::Vec2 p = uiPanel->size;
        if (engine::Node* topBar = uiPanel->FindByName("TopBar")) {
            topBar->localPosition = {0, p.y / 2 - (isLandscape ? 50.f : 60.f), 0};
            topBar->size = {p.x, 90};
            if (engine::Node* close = topBar->FindByName("CloseButton")) close->localPosition = {p.x / 2 - 60, 0, 0};
        }
        // The developer entry: the two upper corners and the lower left one,
        // clear of every other widget.
        devInputCodeBtn1->localPosition = {-p.x / 2 + 50, p.y / 2 - 50, 0};
        devInputCodeBtn2->localPosition = {-p.x / 2 + 50, -p.y / 2 + 50, 0};
        devInputCodeBtn3->localPosition = {p.x / 2 - 50, -p.y / 2 + 50, 0};
    }
    itemP->SetActive(!isLandscape);
    itemL->SetActive(isLandscape);
    // The landscape body is laid out for the full-width panel: shrunk evenly
    // to the panel beside the side bar.
    if (uiPanel) {
        const float s = std::min(1.f, uiPanel->size.x / 1250.f);
        itemL->localScale = {s, s, 1};
    }
    UIDailyController* body = CurrentBody();
    body->Setup();
    // Turned while shown: the body of the new layout shows the month on display.
    if (isActived) body->ShowDailay();
    body->OnPlayCallback = [this] {
        playing_ = true;
        Hide();
    };
    SetActive(true);
}

void UIDaily::Refresh() {
    const UDDaily* ud = std::any_cast<UDDaily>(&data);
    playing_ = false;
    CurrentBody()->Refresh(ud);
}

void UIDaily::OnClose() {
    // Left without a daily deal after a win: the bare table offers the start box.
    if (!playing_) UIGameComplete::OfferWayOn();
    playing_ = false;
}

engine::Node* UIDaily::FindField(const std::string& field) const {
    if (engine::Node* n = CurrentBody()->Field(field)) return n;
    return Field(field);
}

}  // namespace ui
