/*
 * Offers new game, replay, statistics and the daily challenge in a box that exists twice, once for
 * portrait and once for landscape. Build creates both bodies, Init connects the buttons of both to
 * the same handlers, and Refresh and the tip updates write to both, so a turn of the screen needs
 * no catching up. A button handler passes its action to DoHide, and DoClose runs it after the
 * closing wait. New game and replay then go through AskIfInProgress, which may put a question in
 * between.
 */
#include "ui/views/UIStartGameBox.h"

#include "engine/core/Engine.h"
#include "engine/scene/Button.h"
#include "flow/GameManager.h"
#include "flow/table/GameController.h"
#include "player/MsgType.h"
#include "player/PlayerClock.h"
#include "player/PlayerManager.h"
#include "rules/ShareData.h"
#include "services/SolitaireAnalytics.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "present/sound/SoundManager.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/ViewKit.h"

namespace ui {
namespace {
// Without a game manager or a controller the state counts as UnStart, so the new game tip shows
// and AskIfInProgress acts without asking.
GameState CurrentState() {
    GameManager* gm = GameManager::HasInstance() ? &GameManager::Instance() : nullptr;
    return gm && gm->gameController() ? static_cast<GameState>(gm->gameController()->GetGameState()) : GameState::UnStart;
}
}  // namespace

void UIStartGameBoxItem::Build(bool landscape) {
    using namespace kit;
    // Portrait: a column centred above the menu bar; landscape: a 2 x 2 block
    // in the middle of the screen.
    const engine::Vec2 boxSize = landscape ? engine::Vec2{560, 300} : engine::Vec2{460, 470};
    const engine::Vec3 boxPos = landscape ? engine::Vec3{0, 0, 0} : engine::Vec3{0, -220, 0};
    engine::Node* box = Place(CreateChild<engine::Node>("Box"), boxSize, boxPos);
    AddImage(box, "Background", "ui_panel", boxSize, {0, 0, 0});
    // Each entry carries the address of the member that receives its button, so the loop fills all
    // four pointers.
    const ButtonEntry entries[] = {
        {"newGameButton", "icon_new_game", "start.newGame", &newGameButton},
        {"replayButton", "icon_back", "start.replay", &replayButton},
        {"statisticsButton", "icon_statistics", "start.statistics", &statisticsButton},
        {"dailyButton", "icon_daily", "start.daily", &dailyButton},
    };
    for (int i = 0; i < 4; ++i) {
        const ButtonEntry& e = entries[i];
        // Landscape fills row by row: i = 3 gives x = -130 + 260 = 130 and y = 65 - 130 = -65.
        // Portrait steps down by 110, from 165 for the first button to -165 for the last.
        engine::Vec3 pos = landscape ? engine::Vec3{-130.f + 260.f * (i % 2), 65.f - 130.f * (i / 2), 0}
                                     : engine::Vec3{0, 165.f - 110.f * i, 0};
        engine::Button* b = AddButton(box, e.field, "ui_button", {240, 90}, pos, Rgba(0x2e7d32));
        AddImage(b, "Icon", e.icon, {44, 44}, {-80, 0, 0});
        AddCaption(b, "Caption", e.caption, 24, {150, 40}, {25, 0, 0});
        *e.slot = b;
        Bind(e.field, b);
    }
    // The tips are children of their buttons, so they can be made only after the loop has set the
    // pointers. At (110, 36) on a 240 by 90 button they sit close to a corner.
    newGameTipGameObj = AddImage(newGameButton, "newGameTipGameObj", "ui_button_round", {22, 22}, {110, 36, 0}, Rgba(0xe53935));
    dailyTipGameObj = AddImage(dailyButton, "dailyTipGameObj", "ui_button_round", {22, 22}, {110, 36, 0}, Rgba(0xe53935));
    Bind("newGameTipGameObj", newGameTipGameObj);
    Bind("dailyTipGameObj", dailyTipGameObj);
}

UIStartGameBox::UIStartGameBox() : UIViewOrientation(ClassName) {}

std::unique_ptr<engine::Node> UIStartGameBox::Build() {
    auto box = std::make_unique<UIStartGameBox>();
    // The background behind the box: tapping it closes the box without action.
    box->maskTrans = kit::AddButton(box.get(), "maskTrans", "", {1280, 1280}, {0, 0, 0}, kit::Rgba(0x000000, 0.35f));
    box->Bind("maskTrans", box->maskTrans);
    // Sets itemP and itemL, which the two Build calls below and the clips depend on.
    box->CreateBodies(box->itemP, box->itemL);
    box->itemP->Build(false);
    box->itemL->Build(true);
    box->AddClips();
    return box;
}

void UIStartGameBox::AddClips() {
    // Open: the box grows from 80 % as it appears; close: it shrinks back.
    auto scaleBodies = [this](float s) {
        for (engine::Node* body : {static_cast<engine::Node*>(itemP), static_cast<engine::Node*>(itemL)})
            if (body) body->localScale = {s, s, 1};
    };
    // The clips keep copies of scaleBodies because the local one ends with this method. For t from
    // 0 to 1 the opening scale is 0.8 + 0.2t, so halfway it is 0.9; closing runs the same range
    // backwards.
    uiAnimation.AddClip(CLIP_OPEN, {0.2, [scaleBodies](float t) { scaleBodies(0.8f + 0.2f * t); }, nullptr});
    uiAnimation.AddClip(CLIP_CLOSE, {0.2, [scaleBodies](float t) { scaleBodies(1.0f - 0.2f * t); }, nullptr});
}

void UIStartGameBox::Init() {
    // Every pair names a button member and a handler, so one table serves the portrait and the
    // landscape body alike.
    ConnectBodies<UIStartGameBox>(itemP, itemL,
                                  {{&UIStartGameBoxItem::newGameButton, &UIStartGameBox::OnNewGameClick},
                                   {&UIStartGameBoxItem::replayButton, &UIStartGameBox::OnReplayGameClick},
                                   {&UIStartGameBoxItem::statisticsButton, &UIStartGameBox::OnStatisticsClick},
                                   {&UIStartGameBoxItem::dailyButton, &UIStartGameBox::OnDailyClick}});
    if (maskTrans) maskTrans->AddListener([this] { OnBackgroundClick(); });
    // Keeps the tips current while the game state changes, without waiting for the next Refresh.
    Listen(MsgType::Game_StateChange, [this](const Message& m) { HandleGameStateChanged(m); });
}

void UIStartGameBox::Active() {
    // Reopened while closing: the pending close must not hide it again.
    if (closing_) {
        engine::Engine::Current().scheduler.Stop(closing_);
        closing_ = 0;
    }
    uiAnimation.Play(CLIP_OPEN);
    UIView::Active();
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_in);
    if (maskTrans) {
        // The side is taken from the reference screen size at each opening, replacing the fixed
        // 1280 from Build.
        float side = static_cast<float>(ShareData::GetMaxReferenceScreenSzie());
        maskTrans->size = {side, side};
    }
}

void UIStartGameBox::Hide() { CloseAnim(nullptr); }

// A refused call also drops its callback; nothing is queued for later. A null callback closes the
// box without any action.
void UIStartGameBox::CloseAnim(std::function<void()> callback) {
    // One close at a time: a second tap while closing would run its action twice.
    if (closing_ || !isActived) return;
    closing_ = engine::Engine::Current().StartRoutine(DoClose(std::move(callback)), this);
}

engine::Routine UIStartGameBox::DoClose(std::function<void()> callback) {
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_out);
    uiAnimation.Play(CLIP_CLOSE);
    co_await engine::WaitSeconds{CLOSE_SECONDS};
    // The action runs while closing_ is still set and the box still active, so a Hide called from
    // inside it returns at once instead of starting a second close.
    if (callback) callback();
    SetActive(false);
    isActived = false;
    closing_ = 0;
}

void UIStartGameBox::Refresh() {
    const bool canReplay = GameManager::HasInstance() && GameManager::Instance().CanReplayGame();
    for (UIStartGameBoxItem* item : {itemP, itemL}) {
        if (!item || !item->replayButton) continue;
        // Without a game to replay the button is both disabled and dimmed to 45 % opacity; it
        // stays in place so the layout does not shift.
        item->replayButton->interactable = canReplay;
        item->replayButton->color.a = canReplay ? 1.0f : 0.45f;
    }
    UpdateNewGameTip(CurrentState());
    UpdateDailyTip();
}

void UIStartGameBox::UpdateNewGameTip(GameState state) {
    for (UIStartGameBoxItem* item : {itemP, itemL})
        if (item && item->newGameTipGameObj) item->newGameTipGameObj->SetActive(state == GameState::UnStart);
}

void UIStartGameBox::UpdateDailyTip() {
    LocalDateTime today = PlayerClock::Now();
    // Looks up today's date by the player clock; the tip shows as long as that day's challenge is
    // unsolved.
    const bool unsolved = !PlayerManager::Instance().GetDaily().Solved(today.year, today.month, today.day);
    for (UIStartGameBoxItem* item : {itemP, itemL})
        if (item && item->dailyTipGameObj) item->dailyTipGameObj->SetActive(unsolved);
}

void UIStartGameBox::HandleGameStateChanged(const Message& message) {
    const GameState* s = message.Get<GameState>();
    // A message without a state in it falls back to asking the controller. The daily tip is
    // checked again as well, so a solved challenge or a new date shows at the next state change.
    UpdateNewGameTip(s ? *s : CurrentState());
    UpdateDailyTip();
}

// A game with moves made is not thrown away on one tap: the player is asked
// first (leaving it counts as a loss).
void UIStartGameBox::AskIfInProgress(const std::string& questionKey, std::function<void()> action) {
    // Only Playing brings up the question; in any other state the action runs at once. When asked,
    // the action is handed to the message box as its first callback, and the second answer has
    // none.
    if (CurrentState() != GameState::Playing) {
        action();
        return;
    }
    UIMessageBox::Show(UIMessageBoxStyle::YN, I18NManager::Instance().Localize(questionKey), std::move(action), nullptr);
}

void UIStartGameBox::OnNewGameClick() {
    DoHide([this] {
        // The inner function captures nothing, so it does not depend on this box while the
        // question is open. It only posts a message, and the game itself is started by whoever
        // handles that.
        AskIfInProgress("start.newGameConfirm", [] { EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame); });
    });
}
void UIStartGameBox::OnReplayGameClick() {
    DoHide([this] {
        AskIfInProgress("start.replayConfirm", [] { EventManager::Instance().PostMessage(MsgType::UI_Menu_Replay); });
    });
}
void UIStartGameBox::OnStatisticsClick() {
    DoHide([] {
        ::UIManager::Instance().Show("UIStatistics");
        SolitaireAnalytics::LogEvent("Setting_Statistics");
    });
}
void UIStartGameBox::OnDailyClick() {
    DoHide([] { ::UIManager::Instance().Show("UIDaily"); });
}

}  // namespace ui
