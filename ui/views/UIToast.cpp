#include "ui/views/UIToast.h"

#include "engine/core/Engine.h"
#include "present/core/UIManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

UIToast::UIToast() : UIView(ClassName) {
    // Counted down by the frame clock rather than by routines: a toast left on
    // screen does not keep the table from counting as quiet.
    engine::Engine::Current().AddUpdate(this, [this](double dt) { CountDown(dt); });
}

void UIToast::CountDown(double dt) {
    if (hideTimers_.empty()) return;
    bool due = false;
    for (double& left : hideTimers_) due |= (left -= dt) <= 0;
    if (!due) return;
    std::erase_if(hideTimers_, [](double left) { return left <= 0; });
    Hide();
}

void UIToast::Show(const std::string& message, float delay, std::function<void()> cb) {
    ::UIManager::Instance().Show(ClassName, UDToast{message, delay, std::move(cb)});
}

std::string UIToast::CutToUnits(const std::string& text, size_t limit) {
    size_t units = 0, i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const size_t need = len == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
        if (units + need > limit) break;
        units += need;
        i += len;
    }
    return text.substr(0, std::min(i, text.size()));
}

std::unique_ptr<engine::Node> UIToast::Build() {
    using namespace kit;
    auto view = std::make_unique<UIToast>();
    view->panelTrans = AddImage(view.get(), "panelTrans", "ui_rect_round", {600, 130}, {0, -330, 0}, Rgba(0x102018, 0.9f));
    view->messageText = AddText(view->panelTrans, "messageText", "", 26, {560, 110}, {0, 0, 0});
    view->Bind("messageText", view->messageText);
    return view;
}

void UIToast::Refresh() {
    if (const auto* d = std::any_cast<UDToast>(&data)) {
        delayHide = d->delay;
        callback = d->callback;
        if (messageText) messageText->text = CutToUnits(d->message, UIToastTextLengthLimit);
    } else if (const auto* text = std::any_cast<std::string>(&data)) {
        // Openers below the screens hand over the text alone.
        delayHide = 1.5f;
        callback = nullptr;
        if (messageText) messageText->text = CutToUnits(*text, UIToastTextLengthLimit);
    }
    // Low on the screen, clear of the cards' columns' tops and of the menu bar.
    if (panelTrans) panelTrans->localPosition = {0, isLandscape ? -220.f : -330.f, 0};
}

void UIToast::Active() {
    UIView::Active();
    // Each opening hides on its own schedule; none is cancelled.
    hideTimers_.push_back(delayHide);
}

void UIToast::Hide() {
    UIView::Hide();
    if (auto cb = callback) cb();
}

}  // namespace ui
