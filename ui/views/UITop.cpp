/*
 * Shows the running game's score, time and moves in a bar, plus a round mark for whether the deal
 * can still be won. A frame update reads these from ShareData::gameScore and the game controller,
 * so nobody has to push changes to the bar. Language changes reload the cached captions, and
 * UI_Menu_State slides the bar. Pressing the mark on a lost table opens message boxes whose
 * answers go back to GameManager. Build must run before Init, which uses the mark it creates.
 */
#include "ui/views/UITop.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/tween/Tweens.h"
#include "flow/GameManager.h"
#include "flow/solver/WinnableWatch.h"
#include "flow/table/GameController.h"
#include "ui/views/UIMessageBox.h"
#include "player/MsgType.h"
#include "rules/GameScore.h"
#include "rules/ShareData.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ViewKit.h"
#include "engine/scene/Canvas.h"

namespace ui {
namespace {
// The origin is the screen's centre, so this is the y of the top edge; without a canvas it falls
// back to 640.
float ScreenHalfHeight(const engine::Node& n) {
    const engine::Canvas* c = engine::CanvasOf(n);
    return (c ? c->size.y : 1280.f) / 2;
}
}  // namespace

UITop::UITop() : UIView(ClassName) {}

namespace {
constexpr float MARK_SIZE = 26;
constexpr unsigned MARK_WON = 0x43a047, MARK_LOST = 0xe53935, MARK_OPEN = 0x90a4ae;
}  // namespace

// The language handler captures this view and must not outlive it. A handle of -1 means Init never
// registered one, and the HasInstance checks keep the destructor from reaching for managers that
// are already gone.
UITop::~UITop() {
    if (GameManager::HasInstance()) GameManager::Instance().SetNewGameOffer(nullptr);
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
    top->winnableMark = kit::AddButton(top.get(), "winnableMark", "ui_button_round", {MARK_SIZE, MARK_SIZE},
                                       {0, 0, 0}, kit::Rgba(MARK_OPEN));
    top->winnableGlyph = kit::AddText(top->winnableMark, "Glyph", "?", 18, {MARK_SIZE, MARK_SIZE}, {0, 0, 0});
    top->winnableMark->SetActive(false);
    top->Bind("winnableMark", top->winnableMark);
    top->Bind("scoreText", top->scoreText);
    top->Bind("timeText", top->timeText);
    top->Bind("stepText", top->stepText);
    return top;
}

void UITop::Init() {
    SetTitleText();
    // The captions are reloaded before the texts are put together from them.
    languageHandle_ = I18NManager::Instance().HandleLocalizationChanged([this] {
        SetTitleText();
        UpdateTexts();
    });
    Listen(MsgType::UI_Menu_State, [this](const Message& m) {
        if (const bool* v = m.Get<bool>()) SetTopState(*v);
    });
    winnableMark->AddListener([this] { OnMarkClick(); });
    // The offer captures nothing of the bar. The new game is passed on as the declined answer, so
    // refusing to see the winning line goes on to start it.
    if (GameManager::HasInstance())
        GameManager::Instance().SetNewGameOffer([](std::function<void()> startNewGame) {
            OfferWinningLine(std::move(startNewGame));
        });
    // Registered under this view as owner, which is how the base destructor finds and removes it.
    engine::Engine::Current().AddUpdate(this, [this](double) {
        UpdateTexts();
        UpdateMark();
    });
}

void UITop::SetTitleText() {
    scoreTitle = kit::Caption("menu.score");
    timeTitle = kit::Caption("menu.time");
    stepTitle = kit::Caption("menu.moves");
}

void UITop::UpdateTexts() {
    GameScore* s = ShareData::gameScore;
    // Without a running game the texts stay as they were.
    if (!s) return;
    scoreText->text = scoreTitle + " " + std::to_string(s->GetScore());
    timeText->text = timeTitle + " " + s->TimeString();
    stepText->text = stepTitle + " " + std::to_string(s->GetStep());
}

void UITop::UpdateMark() {
    GameController* controller = GameManager::HasInstance() ? GameManager::Instance().gameController() : nullptr;
    const auto verdict = controller && controller->WinnableOn() ? controller->Winnable().Current()
                                                                : WinnableWatch::Verdict::None;
    // A verdict other than None can only have come through an existing GameManager, so the
    // Instance call on the right is reached only when there is one.
    const bool shown = verdict != WinnableWatch::Verdict::None && !GameManager::Instance().IsShowingLine();
    if (winnableMark->ActiveSelf() != shown) winnableMark->SetActive(shown);
    if (!shown) return;
    unsigned color = MARK_OPEN;
    const char* glyph = "?";
    if (verdict == WinnableWatch::Verdict::Winnable) {
        color = MARK_WON;
        // A winnable deal is told by colour alone, without a glyph.
        glyph = "";
    } else if (verdict == WinnableWatch::Verdict::Lost) {
        color = MARK_LOST;
        glyph = "!";
    }
    winnableMark->color = kit::Rgba(color, 0.85f);
    if (winnableGlyph->text != glyph) winnableGlyph->text = glyph;
}

// The callback may be null, as it is from OnMarkClick, where declining has nothing to go on to.
void UITop::OfferWinningLine(std::function<void()> declined) {
    UIMessageBox::Show(
        UIMessageBoxStyle::YN, kit::Caption("winnable.showLine"),
        [] {
            if (GameManager::HasInstance()) GameManager::Instance().ShowWinningLine();
        },
        std::move(declined));
}

void UITop::OnMarkClick() {
    if (!GameManager::HasInstance()) return;
    GameManager& gm = GameManager::Instance();
    GameController* controller = gm.gameController();
    // Only a lost table outside auto play reacts; a green or grey mark ignores the press.
    if (!controller || controller->Winnable().Current() != WinnableWatch::Verdict::Lost || gm.IsAutoPlay()) return;
    if (gm.CanUndoToLastWinnable()) {
        // Declining the undo still leaves the winning line to look at.
        UIMessageBox::Show(
            UIMessageBoxStyle::YN, kit::Caption("winnable.undoTo"),
            [] {
                // The answer comes later than the question, so the manager is looked up afresh.
                if (GameManager::HasInstance()) GameManager::Instance().UndoToLastWinnable();
            },
            [] { OfferWinningLine(nullptr); });
        return;
    }
    OfferWinningLine(nullptr);
}

// Zero for the portrait bar at rest. In landscape on a canvas 720 high the bar lies at -337.5,
// which gives -675.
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
    // The background was built 720 wide and has to follow the bar's new width.
    for (auto& child : Children())
        if (child->Name() == "Background") child->size.x = size.x;
    // At a width of 720 the score is centred at -240, the moves at 240 and the mark at 337, its
    // right edge 10 short of the bar's end.
    const float third = size.x / 3;
    scoreText->localPosition.x = -third;
    stepText->localPosition.x = third;
    // At the right end, clear of the moves' text, which is centred in its third.
    winnableMark->localPosition = {size.x / 2 - MARK_SIZE / 2 - 10, 0, 0};
}

// The move is relative, so calls must alternate: false takes the bar 100 down, more than its
// height of 45, and true brings it back to the same place.
void UITop::SetTopState(bool value) {
    // Along the bottom edge: down out of sight as the side bar goes, back up as it returns.
    engine::Tweens::Move(this, {0, value ? 100.f : -100.f, 0}, 0.2).SetRelative();
}

}  // namespace ui
