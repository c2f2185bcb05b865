#include "ui/views/UITop.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/tween/Tween.h"
#include "player/MsgType.h"
#include "rules/GameScore.h"
#include "rules/ShareData.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ViewKit.h"
#include "engine/scene/Canvas.h"

namespace ui {
namespace {
float ScreenHalfHeight(const engine::Node& n) {
    const engine::Canvas* c = engine::CanvasOf(n);
    return (c ? c->size.y : 1280.f) / 2;
}
}  // namespace

UITop::UITop() : UIView(ClassName) {}

UITop::~UITop() {
    if (languageHandle_ >= 0 && I18NManager::HasInstance())
        I18NManager::Instance().RemoveLocalizationChanged(languageHandle_);
}

std::unique_ptr<engine::Node> UITop::Build() {
    auto top = std::make_unique<UITop>();
    top->size = {720, BAR_HEIGHT};
    kit::AddImage(top.get(), "Background", "", {720, BAR_HEIGHT}, {0, 0, 0}, kit::Rgba(0x0b1d16, 0.75f));
    top->scoreText = kit::AddText(top.get(), "scoreText", "", 24, {230, BAR_HEIGHT}, {-235, 0, 0});
    top->timeText = kit::AddText(top.get(), "timeText", "", 24, {230, BAR_HEIGHT}, {0, 0, 0});
    top->stepText = kit::AddText(top.get(), "stepText", "", 24, {230, BAR_HEIGHT}, {235, 0, 0});
    top->Bind("scoreText", top->scoreText);
    top->Bind("timeText", top->timeText);
    top->Bind("stepText", top->stepText);
    return top;
}

void UITop::Init() {
    SetTitleText();
    languageHandle_ = I18NManager::Instance().HandleLocalizationChanged([this] {
        SetTitleText();
        UpdateTexts();
    });
    Listen(MsgType::UI_Menu_State, [this](const Message& m) {
        if (const bool* v = m.Get<bool>()) SetTopState(*v);
    });
    engine::Engine::Current().AddUpdate(this, [this](double) { UpdateTexts(); });
}

void UITop::SetTitleText() {
    scoreTitle = kit::Caption("menu.score");
    timeTitle = kit::Caption("menu.time");
    stepTitle = kit::Caption("menu.moves");
}

void UITop::UpdateTexts() {
    GameScore* s = ShareData::gameScore;
    if (!s) return;
    scoreText->text = scoreTitle + " " + std::to_string(s->GetScore());
    timeText->text = timeTitle + " " + s->TimeString();
    stepText->text = stepTitle + " " + std::to_string(s->GetStep());
}

float UITop::AnchoredY() const { return localPosition.y - (ScreenHalfHeight(*this) - BAR_HEIGHT / 2); }

void UITop::Layout() {
    if (!isLandscape) SetActive(true);
    if (Parent()) SetAsFirstSibling();
    const engine::Canvas* c = engine::CanvasOf(*this);
    if (isLandscape) {
        // The landscape table fills the screen's height from its top edge, so
        // the bar lies along the bottom edge beside the side bar, where only
        // the mode label stands above it; it slides away with the side bar.
        const kit::FreeArea free = kit::LandscapeFreeArea(*this, 0);
        localPosition = {free.centerX, -ScreenHalfHeight(*this) + BAR_HEIGHT / 2, 0};
        size.x = free.width;
    } else {
        // The anchor is the top edge of the screen, the bar hanging below it.
        localPosition = {0, ScreenHalfHeight(*this) - BAR_HEIGHT / 2, 0};
        size.x = c ? c->size.x : 720;
    }
    for (auto& child : Children())
        if (child->Name() == "Background") child->size.x = size.x;
    const float third = size.x / 3;
    scoreText->localPosition.x = -third;
    stepText->localPosition.x = third;
}

void UITop::SetTopState(bool value) {
    // Along the bottom edge: down out of sight as the side bar goes, back up as it returns.
    engine::Tweens::Move(this, {0, value ? 100.f : -100.f, 0}, 0.2).SetRelative();
}

}  // namespace ui
