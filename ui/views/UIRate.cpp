/*
 * Asks the player for a rating of one to five stars in a pop-up and calls the opener back
 * afterwards. Show packs the callback into a record, Refresh takes it out again, and Active plays
 * the opening clip and schedules the save. A tap on a star or on the close button leads through
 * Hide to DoClose, which waits, animates, deactivates the view and runs the callback last.
 * closing_ and saving_ hold the ids of the two routines, with zero meaning that none is pending.
 */
#include "ui/views/UIRate.h"

#include "engine/core/Engine.h"
#include "engine/scene/Button.h"
#include "engine/store/PlayerPrefs.h"
#include "services/RateController.h"
#include "services/SolitaireAnalytics.h"
#include "present/core/UIManager.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/ViewKit.h"

namespace ui {

void UIRate::Show(std::function<void()> cb) {
    UDMessageBox record;
    record.okCallback = std::move(cb);
    ::UIManager::Instance().Show(ClassName, record);
}

std::unique_ptr<engine::Node> UIRate::Build() {
    using namespace kit;
    auto view = std::make_unique<UIRate>();
    engine::Node* mask = AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.5f));
    AddButton(mask, "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* body = AddImage(view.get(), "messageBoxTrans", "ui_panel", {600, 420}, {0, 0, 0});
    view->messageBoxTrans = body;
    AddCaption(body, "Title", "rate.title", 34, {520, 60}, {0, 140, 0}, Rgba(0x203040));
    AddCaption(body, "Message", "rate.message", 26, {520, 50}, {0, 80, 0}, Rgba(0x405060));
    // The stars stand 100 apart, at x = -200, -100, 0, 100 and 200. Node names count from 1 and
    // binding names from 0, so "star1" is bound as "stars[0]".
    for (int i = 0; i < 5; ++i) {
        engine::Button* star = AddButton(body, "star" + std::to_string(i + 1), "icon_star", {84, 84},
                                         {-200.f + 100.f * i, -10, 0}, Rgba(0xb0bec5));
        AddImage(star, "Selected", "icon_star", {84, 84}, {0, 0, 0}, Rgba(0xffc107))->SetActive(false);
        view->stars.push_back(star);
        view->Bind("stars[" + std::to_string(i) + "]", star);
    }
    view->closeButton = AddButton(body, "closeButton", "ui_button", {260, 76}, {0, -140, 0}, Rgba(0x78909c));
    AddCaption(view->closeButton, "Caption", "rate.later", 26, {236, 60}, {0, 0, 0});
    view->Bind("closeButton", view->closeButton);
    AddPopUpClips(view->uiAnimation, view->messageBoxTrans, UIMessageBox::CLIP_OPEN, UIMessageBox::CLIP_CLOSE);
    return view;
}

void UIRate::Init() {
    for (engine::Button* star : stars) star->AddListener([this, star] { OnStarChanged(star); });
    if (closeButton) closeButton->AddListener([this] { OnRateCloseClick(); });
    SetupMask();
}

void UIRate::Refresh() {
    for (engine::Button* star : stars) SetStarSelected(star, false);
    // The data may be a message box record or a bare function. With neither, the callback is
    // cleared, so one left from an earlier opening cannot run again.
    if (const auto* d = std::any_cast<UDMessageBox>(&data)) closeCallback = d->okCallback;
    else if (const auto* cb = std::any_cast<std::function<void()>>(&data)) closeCallback = *cb;
    else closeCallback = nullptr;
    // Asked once is asked: the policy does not ask again, whatever the answer.
    // The commit waits for the box to stand still (see Active): a durable
    // write waits for the disk, and the box's first frame would show it.
    RateController::Instance().NoteRated();
}

void UIRate::Active() {
    // A close still pending from the previous showing would deactivate the reopened dialog, so it
    // is stopped first.
    if (closing_) {
        engine::Engine::Current().scheduler.Stop(closing_);
        closing_ = 0;
    }
    // Starting from zero scale keeps the box from appearing at full size before the clip takes
    // over.
    if (messageBoxTrans) messageBoxTrans->localScale = {0, 0, 1};
    UIView::Active();
    uiAnimation.Play(UIMessageBox::CLIP_OPEN);
    if (saving_) engine::Engine::Current().scheduler.Stop(saving_);
    saving_ = engine::Engine::Current().StartRoutine(SaveAtRest(), this);
}

engine::Routine UIRate::SaveAtRest() {
    co_await engine::WaitSeconds{UIMessageBox::OPEN_SECONDS};
    co_await engine::NextFrame{};  // the clip's last step drawn
    // Cleared once the waiting is over, so a later Active does not try to stop a finished routine.
    saving_ = 0;
    engine::PlayerPrefs::Save();
}

void UIRate::SetStarSelected(engine::Button* button, bool value) {
    if (engine::Node* lit = button ? button->FindByName("Selected") : nullptr) lit->SetActive(value);
}

void UIRate::OnStarChanged(engine::Button* star) {
    // Once closing has begun further taps are ignored, so one showing hands on at most one rating.
    if (closing_) return;
    int n = 0;
    // Clears every star while looking for the tapped one. A tap on the third finds i = 2, giving n
    // = 3, and the next loop lights indices 0 to 2.
    for (size_t i = 0; i < stars.size(); ++i) {
        SetStarSelected(stars[i], false);
        if (stars[i] == star) n = static_cast<int>(i) + 1;
    }
    for (int i = 0; i < n; ++i) SetStarSelected(stars[static_cast<size_t>(i)], true);
    RateController::Instance().Rate(n, "");
    SolitaireAnalytics::LogEvent("RateUs", std::to_string(n));
    Hide();
}

void UIRate::CloseAnim() {
    if (closing_ || !isActived) return;
    closing_ = engine::Engine::Current().StartRoutine(DoClose(), this);
}

engine::Routine UIRate::DoClose() {
    co_await engine::WaitSeconds{0.2};  // the lit stars stay in sight a moment
    uiAnimation.Play(UIMessageBox::CLIP_CLOSE);
    co_await engine::WaitSeconds{UIMessageBox::CLOSE_SECONDS};
    SetActive(false);
    isActived = false;
    closing_ = 0;
    // closing_ is already zero here, so a callback that reopens the dialog does not make Active
    // stop the routine it is running in. The local copy keeps the function alive if Refresh
    // replaces closeCallback meanwhile.
    if (auto cb = closeCallback) cb();
}

}  // namespace ui
