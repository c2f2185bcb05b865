/*
 * Shows one campaign over the whole screen and runs a callback once it is closed. Build creates
 * the nodes, mostly at the origin; Init attaches the presses, Layout places everything for the
 * orientation, and Refresh fills in the campaign from the view's data. The picture and the install
 * button both go through OnAdClick, which ends in Hide like the close button, so the callback has
 * a single way out.
 */
#include "ui/views/SelfAdInterstitial.h"

#include "engine/scene/Button.h"
#include "services/selfad/SelfAd.h"
#include "services/selfad/SelfAdWrapper.h"
#include "ui/views/ViewKit.h"

namespace ui {

std::unique_ptr<engine::Node> SelfAdInterstitial::Build() {
    using namespace kit;
    auto view = std::make_unique<SelfAdInterstitial>();
    engine::Node* mask = AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x0b1622, 0.94f));
    AddButton(mask, "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* box = view->CreateChild<engine::Node>("boxRectTrans");
    view->boxRectTrans = box;
    view->uiAdImageBtn = AddButton(box, "uiAdImageBtn", "", {640, 900}, {0, 0, 0}, Rgba(0xffffff, 0));
    // A child of the button, so Layout moves the button alone but has to size both.
    view->uiAdImage = AddImage(view->uiAdImageBtn, "uiAdImage", "", {640, 900}, {0, 0, 0});
    AddCaption(box, "Mark", "ad.label", 22, {400, 36}, {0, 0, 0}, Rgba(0xb0bec5));
    view->uiTitle = AddText(box, "uiTitle", "", 32, {600, 50}, {0, 0, 0});
    view->uiTitle->bold = true;
    view->uiInstallBtn = AddButton(box, "uiInstallBtn", "ui_button", {320, 80}, {0, 0, 0}, Rgba(0x1565c0));
    AddCaption(view->uiInstallBtn, "Caption", "promo.install", 28, {296, 60}, {0, 0, 0});
    view->uiCloseBtn = AddButton(box, "uiCloseBtn", "icon_close", {64, 64}, {0, 0, 0}, Rgba(0xeceff1));
    view->Bind("uiAdImageBtn", view->uiAdImageBtn);
    view->Bind("uiInstallBtn", view->uiInstallBtn);
    view->Bind("uiCloseBtn", view->uiCloseBtn);
    return view;
}

void SelfAdInterstitial::Init() {
    if (uiCloseBtn) uiCloseBtn->AddListener([this] { Hide(); });
    if (uiAdImageBtn) uiAdImageBtn->AddListener([this] { OnAdClick(); });
    if (uiInstallBtn) uiInstallBtn->AddListener([this] { OnAdClick(); });
    SetupMask();
}

void SelfAdInterstitial::Layout() {
    // The box leaves the banner's strip at the bottom free.
    const float w = isLandscape ? 1280.f : 720.f, h = (isLandscape ? 720.f : 1280.f) - SelfAdWrapper::BANNER_HEIGHT;
    if (boxRectTrans) boxRectTrans->localPosition = {0, SelfAdWrapper::BANNER_HEIGHT / 2.f, 0};
    auto at = [](engine::Node* n, float x, float y) {
        if (n) n->localPosition = {x, y, 0};
    };
    // In portrait the picture is 720 - 80 = 640 wide. Its height of h - 260, centred 20 above the
    // middle, leaves 110 above it for the mark and close button and 150 below for the title and
    // install button.
    const engine::Vec2 pic = {w - 80, h - 260};
    if (uiAdImageBtn) uiAdImageBtn->size = pic;
    if (uiAdImage) uiAdImage->size = pic;
    at(uiAdImageBtn, 0, 20);
    at(FindByName("Mark"), 0, h / 2 - 40);
    at(uiCloseBtn, w / 2 - 50, h / 2 - 44);
    at(uiTitle, 0, -h / 2 + 130);
    at(uiInstallBtn, 0, -h / 2 + 60);
}

void SelfAdInterstitial::Refresh() {
    // Cleared first, so that a showing without campaign data cannot run the callback of an earlier
    // one.
    afterClose_ = nullptr;
    // The pointer form of any_cast gives null for other data instead of throwing; the campaign of
    // the previous showing then stays in use.
    if (const auto* d = std::any_cast<SelfAdViewData>(&data)) {
        adUnit = d->campaign;
        tracking = d->tracking;
        isPortrait = d->isPortrait;
        afterClose_ = d->onClosed;
    }
    if (!adUnit) return;
    const std::string picture = adUnit->GetInterstitial(isPortrait);
    if (uiAdImage) uiAdImage->sprite = picture.empty() ? "" : "file:" + picture;
    // A campaign without a title is shown under its id.
    if (uiTitle) uiTitle->text = adUnit->title.empty() ? adUnit->id : adUnit->title;
}

void SelfAdInterstitial::Hide() {
    // Read before the base class closes the view; a Hide on a view that is not shown must not run
    // the callback.
    const bool wasShown = isActived;
    UIView::Hide();
    if (!wasShown) return;
    // Taken out of the member before the call, so the callback runs once at most, and one it sets
    // by showing the view again is not wiped afterwards.
    auto cb = std::move(afterClose_);
    afterClose_ = nullptr;
    if (cb) cb();
}

void SelfAdInterstitial::OnAdClick() {
    // The click is passed on before Hide, so it comes ahead of the close callback. Without a
    // campaign the press just closes the view.
    if (adUnit) SelfAdWrapper::OnAdClick(CLICK_EVENT, adUnit.get());
    Hide();
}

}  // namespace ui
