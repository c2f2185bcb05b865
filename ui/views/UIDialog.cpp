/*
 * Moves a dialog across the screen: in from the left, to rest at x = 0, and out to the right. Init
 * finds the parts by name, Layout sizes the panel, and Active and Hide each start a slide whose
 * end handler finishes the job. Both slides drive the same node, so each first kills whatever is
 * still running.
 */
#include "ui/views/UIDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/tween/Tweens.h"
#include "rules/ShareData.h"
#include "present/sound/SoundManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

// A view without a mask, panel, top bar or close button is allowed: the missing part stays null
// and is skipped.
void UIDialog::Init() {
    uiMask = FindByName("Mask");
    uiPanel = FindByName("Panel");
    // The panel slides in and out whole: drawn from one picture of it meanwhile.
    if (uiPanel) uiPanel->movesAsOne = true;
    engine::Node* topBar = uiPanel ? uiPanel->FindByName("TopBar") : nullptr;
    auto* close = topBar ? dynamic_cast<engine::Button*>(topBar->FindByName("CloseButton")) : nullptr;
    if (close) {
        close->AddListener([this] { OnCloseButtonClick(); });
        Bind("closeButton", close);
    }
    SetupMask();
}

void UIDialog::Layout() {
    engine::Log::Debug("Layout : ", FlagText(isLandscape));
    SetActive(false);
    if (uiPanel) {
        if (isLandscape) {
            // Beside the menu's side bar, never over it.
            const kit::FreeArea free = kit::LandscapeFreeArea(*this);
            uiPanel->localPosition = {free.centerX, 0, 0};
            // The width is capped at 1150 and shrinks with the free area: 1000 free units give a
            // panel 1000 wide.
            uiPanel->size = {std::min(1150.f, free.width), 650};
        } else {
            uiPanel->localPosition = {4, 35, 0};
            uiPanel->size = {660, 1150};
        }
    }
    SetActive(true);
}

void UIDialog::Active() {
    // A slide-out still running would hide the dialog just reopened.
    engine::Tweens::KillTarget(this);
    UIView::Active();
    // The mask is a child and would slide along, so it stays off until the panel rests.
    if (uiMask) uiMask->SetActive(false);
    localPosition = {-static_cast<float>(ShareData::ScreenWidth()), 0, 1};
    engine::Tweens::MoveX(this, 0, moveDuration).OnComplete([this] { OnActiveAnimComplete(); });
}

void UIDialog::OnActiveAnimComplete() {
    if (uiMask) uiMask->SetActive(true);
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_in);
}

void UIDialog::Hide() {
    engine::Tweens::KillTarget(this);
    OnClose();
    if (uiMask) uiMask->SetActive(false);
    engine::Tweens::MoveX(this, static_cast<float>(ShareData::ScreenWidth()), moveDuration).OnComplete([this] {
        OnHideAnimComplete();
    });
}

// Until the slide ends the dialog stays active and isActived stays set, since it is still on
// screen.
void UIDialog::OnHideAnimComplete() {
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_out);
    SetActive(false);
    isActived = false;
}

}  // namespace ui
