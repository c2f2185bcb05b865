/*
 * Extends the message box with a campaign that can be absent: the question and the two answers
 * belong to the box, while the advertisement's parts hang under one child node that is switched on
 * or off as a whole. Build makes the nodes, Init adds the presses the plain box lacks, Layout
 * places them for either orientation, and Refresh sets the answers' callbacks before it fills in
 * the campaign. Refresh has to run before a showing, since it decides whether the advertisement is
 * visible.
 */
#include "ui/views/SelfAdQuitDialog.h"

#include "engine/platform/Device.h"
#include "engine/scene/Button.h"
#include "present/i18n/I18NManager.h"
#include "services/AdSdk.h"
#include "services/selfad/SelfAd.h"
#include "services/selfad/SelfAdWrapper.h"
#include "ui/views/ViewKit.h"

namespace ui {

namespace {
constexpr unsigned INK = 0x203040, GREEN = 0x2e7d32, GREY = 0x78909c, BLUE = 0x1565c0;
}

std::unique_ptr<engine::Node> SelfAdQuitDialog::Build() {
    using namespace kit;
    auto view = std::make_unique<SelfAdQuitDialog>();
    engine::Node* mask = AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddButton(mask, "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* body = AddImage(view.get(), "messageBoxTrans", "ui_panel", {640, 1000}, {0, 50, 0});
    view->messageBoxTrans = body;
    view->contentText = AddCaption(body, "contentText", "quit.confirm", 28, {560, 80}, {0, 0, 0}, Rgba(INK));
    view->Bind("contentText", view->contentText);
    // Groups the picture, title, install button and the line above them, so one SetActive covers
    // them all. The two answers and the close button sit on the body instead and remain without a
    // campaign.
    engine::Node* child = body->CreateChild<engine::Node>("uiChild");
    view->uiChild = child;
    AddCaption(child, "FromUs", "promo.fromUs", 22, {540, 36}, {0, 0, 0}, Rgba(0x5d6d7e));
    view->uiAdImg = AddButton(child, "uiAdImg", "", {460, 520}, {0, 0, 0}, Rgba(0xffffff, 0));
    view->uiAdImage = AddImage(view->uiAdImg, "uiAdImage", "", {460, 520}, {0, 0, 0});
    view->uiTitle = AddText(child, "uiTitle", "", 32, {560, 50}, {0, 0, 0}, Rgba(INK));
    view->uiTitle->bold = true;
    // The field name serves both as the node's name and as the key for Bind. The caption is 24
    // narrower and 20 lower than its button: 320 by 80 gives 296 by 60.
    auto button = [&](engine::Node* parent, const char* field, const char* caption, engine::Vec2 size, unsigned rgb) {
        engine::Button* b = AddButton(parent, field, "ui_button", size, {0, 0, 0}, Rgba(rgb));
        AddCaption(b, "Caption", caption, 28, {size.x - 24, size.y - 20}, {0, 0, 0});
        view->Bind(field, b);
        return b;
    };
    view->uiInstallBtn = button(child, "uiInstallBtn", "promo.install", {320, 80}, BLUE);
    view->uiMoreBtn = button(body, "uiMoreBtn", "promo.playOn", {250, 84}, GREEN);
    view->uiExitBtn = button(body, "uiExitBtn", "promo.quit", {250, 84}, GREY);
    view->uiCloseBtn = AddButton(body, "uiCloseBtn", "icon_close", {56, 56}, {0, 0, 0}, Rgba(0x90a4ae));
    view->Bind("uiCloseBtn", view->uiCloseBtn);
    view->Bind("uiAdImg", view->uiAdImg);
    // The plain box's names, so the box's own answers work as they do there.
    view->okButton = view->uiExitBtn;
    view->cancelButton = view->uiMoreBtn;
    AddPopUpClips(view->uiAnimation, view->messageBoxTrans, CLIP_OPEN, CLIP_CLOSE);
    return view;
}

void SelfAdQuitDialog::Init() {
    // The exit and keep-playing buttons get no listener here; they are the box's okButton and
    // cancelButton, and the base class is left to handle them.
    UIMessageBox::Init();
    if (uiCloseBtn) uiCloseBtn->AddListener([this] { Hide(); });
    if (uiAdImg) uiAdImg->AddListener([this] { OnAdClick(); });
    if (uiInstallBtn) uiInstallBtn->AddListener([this] { OnAdClick(); });
}

// Positions are offsets from the body's centre, also for the nodes under uiChild, which itself is
// not moved here. Both branches must set the same nodes, or a turn of the screen would leave one
// at its place from the other orientation.
void SelfAdQuitDialog::Layout() {
    // The box keeps the banner's strip at the bottom free: it is lifted by
    // half the banner's height and is that much shorter than the screen allows.
    auto at = [](engine::Node* n, float x, float y) {
        if (n) n->localPosition = {x, y, 0};
    };
    auto sized = [](engine::Node* n, float w, float h) {
        if (n) n->size = {w, h};
    };
    const float lift = SelfAdWrapper::BANNER_HEIGHT / 2.f;
    if (!isLandscape) {
        // One column, with the answers side by side at the bottom: 250 wide and centred at -135
        // and 135, they leave a gap of 20. The install button ends at -268 - 40 = -308 and the
        // answers begin at -390 + 42 = -348, so 40 lie between them.
        sized(messageBoxTrans, 640, 1000);
        at(messageBoxTrans, 0, lift);
        sized(contentText, 480, 80);
        at(contentText, -10, 420);
        at(FindByName("FromUs"), 0, 358);
        sized(uiAdImg, 460, 490), sized(uiAdImage, 460, 490);
        at(uiAdImg, 0, 90);
        sized(uiTitle, 560, 50);
        at(uiTitle, 0, -185);
        at(uiInstallBtn, 0, -268);
        at(uiMoreBtn, -135, -390);
        at(uiExitBtn, 135, -390);
        at(uiCloseBtn, 256, 436);
    } else {
        // Two columns: the picture, 520 wide around -255, spans -515 to 5, and the texts, 440 wide
        // around 290, span 70 to 510. The answers at 160 and 420 are centred on that same 290.
        sized(messageBoxTrans, 1080, 600);
        at(messageBoxTrans, 0, lift);
        sized(uiAdImg, 520, 390), sized(uiAdImage, 520, 390);
        at(uiAdImg, -255, -10);
        at(FindByName("FromUs"), -255, 220);
        sized(contentText, 440, 110);
        at(contentText, 290, 170);
        sized(uiTitle, 440, 50);
        at(uiTitle, 290, 70);
        at(uiInstallBtn, 290, -20);
        at(uiMoreBtn, 160, -200);
        at(uiExitBtn, 420, -200);
        at(uiCloseBtn, 474, 234);
    }
}

// Only stores the campaign, and null is accepted; the picture and title change at the next
// Refresh.
void SelfAdQuitDialog::SetAd(std::shared_ptr<SelfAdCampaign> campaign) { adUnit = std::move(campaign); }

void SelfAdQuitDialog::Refresh() {
    // With other data, or none, the campaign set earlier through SetAd or a previous showing is
    // kept.
    if (const auto* d = std::any_cast<SelfAdViewData>(&data)) {
        SetAd(d->campaign);
        isPortrait = d->isPortrait;
    }
    // The question is asked anew at each showing: the language may have changed.
    if (contentText) contentText->text = I18NManager::Instance().Localize("quit.confirm");
    okCallback = [] { engine::Device::RequestQuit(); };
    // Keeping on playing needs no action beyond closing, and clearing the callback drops one left
    // from before.
    cancelCallback = nullptr;
    // Hidden before the test below, so that without a campaign the dialog is left as a plain
    // question with its two answers.
    if (uiChild) uiChild->SetActive(false);
    if (!adUnit) return;
    const std::string picture = adUnit->GetInterstitial(isPortrait);
    // An empty path clears the sprite, so the picture of an earlier campaign does not stay.
    if (uiAdImage) uiAdImage->sprite = picture.empty() ? "" : "file:" + picture;
    if (uiTitle) uiTitle->text = adUnit->title.empty() ? adUnit->id : adUnit->title;
    // The picture is on disk before a campaign is offered: it is in place at once.
    if (uiChild) uiChild->SetActive(true);
}

void SelfAdQuitDialog::OnAdClick() {
    // Without a campaign the dialog stays open, since the question has not been answered.
    if (!adUnit) return;
    // The call gets a raw pointer; adUnit holds its share of the campaign meanwhile. Hide closes
    // the dialog without running okCallback here, so following the advertisement does not itself
    // ask to quit.
    SelfAdWrapper::OnAdClick(CLICK_EVENT, adUnit.get());
    Hide();
}

}  // namespace ui
