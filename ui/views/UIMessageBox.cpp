/*
 * Builds a modal question box in three button layouts and runs it from opening to answer. Show
 * turns the style into a template name and hands UIManager the text and callbacks as the view's
 * data. Refresh copies them into the box and Active plays the opening clip. Both buttons and Hide
 * lead to CloseAnim, whose routine shrinks the box, deactivates it and then runs the chosen
 * callback. closing_ holds the id of that pending routine, so a second answer is ignored and a
 * reopening can cancel it.
 */
#include "ui/views/UIMessageBox.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/Button.h"
#include "present/core/UIManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

// The clips keep a reference to the pointer `body`, not a copy, and read it each time they run.
// The caller must therefore pass a pointer that lives as long as the player, such as a member; a
// local would dangle.
void AddPopUpClips(engine::AnimationPlayer& player, engine::Node*& body, const char* open, const char* close) {
    // In tenths: the sizes repeat from one opening to the next, so the
    // renderer paints each size of the body once rather than at every opening.
    if (body) body->scaleIsAnimated = true;
    auto scale = [&body](float s) {
        // Halfway through the opening, 1.08 * 0.5 / 0.8 = 0.675 becomes 0.7, and the peak of 1.08
        // shows as 1.1.
        s = std::round(s * 10) / 10;
        if (body) body->localScale = {s, s, 1};
    };
    // A slight overshoot on the way in, as a box that pops up.
    player.AddClip(open, {UIMessageBox::OPEN_SECONDS, [scale](float t) { scale(t < 0.8f ? 1.08f * t / 0.8f : 1.08f - 0.08f * (t - 0.8f) / 0.2f); },
                          nullptr});
    // The 0.2 seconds must stay below CLOSE_SECONDS, or DoClose would deactivate the box before it
    // has shrunk away.
    player.AddClip(close, {0.2, [scale](float t) { scale(1 - t); }, nullptr});
}

std::string UIMessageBox::TemplateName(UIMessageBoxStyle style) {
    switch (style) {
        case UIMessageBoxStyle::OK: return "UIMessageBoxOK";
        case UIMessageBoxStyle::YN: return "UIMessageBoxYN";
        case UIMessageBoxStyle::NY: return "UIMessageBoxNY";
    }
    return {};
}

void UIMessageBox::Show(const std::string& message, std::function<void()> ok) {
    Show(UIMessageBoxStyle::OK, message, std::move(ok), nullptr);
}

void UIMessageBox::Show(UIMessageBoxStyle style, const std::string& message, std::function<void()> ok,
                        std::function<void()> cancel) {
    const std::string name = TemplateName(style);
    // A value outside the enum opens nothing, and neither callback is called.
    if (name.empty()) return;
    ::UIManager::Instance().Show(name, UDMessageBox{message, std::move(ok), std::move(cancel)});
}

std::unique_ptr<engine::Node> UIMessageBox::Build(UIMessageBoxStyle style) {
    auto view = std::make_unique<UIMessageBox>(TemplateName(style));
    BuildInto(*view, style);
    return view;
}

void UIMessageBox::BuildInto(UIMessageBox& box, UIMessageBoxStyle style) {
    using namespace kit;
    UIMessageBox* view = &box;
    engine::Node* mask = AddImage(view, "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.5f));
    // Presses beside the box go nowhere: the question must be answered.
    AddButton(mask, "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* body = AddImage(view, "messageBoxTrans", "ui_panel", {580, 380}, {0, 0, 0});
    view->messageBoxTrans = body;
    view->contentText = AddText(body, "contentText", "", 30, {530, 190}, {0, 60, 0}, Rgba(0x203040));
    view->Bind("contentText", view->contentText);
    auto button = [&](const char* field, const char* caption, float x, unsigned rgb) {
        engine::Button* b = AddButton(body, field, "ui_button", {220, 84}, {x, -110, 0}, Rgba(rgb));
        AddCaption(b, "Caption", caption, 28, {196, 64}, {0, 0, 0});
        view->Bind(field, b);
        return b;
    };
    constexpr unsigned GREEN = 0x2e7d32, GREY = 0x78909c;
    switch (style) {
        case UIMessageBoxStyle::OK: view->okButton = button("okButton", "common.ok", 0, GREEN); break;
        case UIMessageBoxStyle::YN:
            view->okButton = button("okButton", "common.yes", -125, GREEN);
            view->cancelButton = button("cancelButton", "common.no", 125, GREY);
            break;
        case UIMessageBoxStyle::NY:
            view->cancelButton = button("cancelButton", "common.no", -125, GREY);
            view->okButton = button("okButton", "common.yes", 125, GREEN);
            break;
    }
    // Passes the member rather than the local `body`, because the clips go on using the reference
    // after this function returns.
    AddPopUpClips(view->uiAnimation, view->messageBoxTrans, CLIP_OPEN, CLIP_CLOSE);
}

void UIMessageBox::Init() {
    if (okButton) okButton->AddListener([this] { OnOkClick(); });
    // The OK style builds no cancel button, so this pointer can be null.
    if (cancelButton) cancelButton->AddListener([this] { OnCancelClick(); });
    SetupMask();
}

void UIMessageBox::Refresh() {
    // Data of another type gives null here, and the box keeps its former text and callbacks.
    if (const auto* d = std::any_cast<UDMessageBox>(&data)) {
        if (contentText) contentText->text = d->message;
        okCallback = d->okCallback;
        cancelCallback = d->cancelCallback;
    }
}

void UIMessageBox::Active() {
    // Reopened while shrinking away: the pending close must not hide the new question.
    if (closing_) {
        engine::Engine::Current().scheduler.Stop(closing_);
        closing_ = 0;
    }
    // Starts from nothing, so the box can't appear at an earlier size before the clip sets its
    // first scale.
    if (messageBoxTrans) messageBoxTrans->localScale = {0, 0, 1};
    UIView::Active();
    uiAnimation.Play(CLIP_OPEN);
}

void UIMessageBox::CloseAnim(std::function<void()> callback) {
    // One answer per question: a second press while closing does nothing.
    if (closing_ || !isActived) return;
    closing_ = engine::Engine::Current().StartRoutine(DoClose(std::move(callback)), this);
}

// The callback is taken by value, so it survives the wait even if Refresh replaces the box's own
// callbacks meanwhile.
engine::Routine UIMessageBox::DoClose(std::function<void()> callback) {
    uiAnimation.Play(CLIP_CLOSE);
    co_await engine::WaitSeconds{CLOSE_SECONDS};
    SetActive(false);
    isActived = false;
    // Cleared before the callback, which may open this same box again: Active would otherwise stop
    // the routine that is still running.
    closing_ = 0;
    if (callback) callback();
}

}  // namespace ui
