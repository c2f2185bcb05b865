/*
 * Sets up a game on the scene's table layers and then runs pointer input, the clock, the winnable
 * verdict and the hint overlays for it. A press records the card in onTapped and loads
 * movingCards; dragging moves those cards, and the release drops them, sends them back, or treats
 * the press as a tap, then clears both. ShareData owns the game, the moving cards and the hint
 * logic, while this class keeps raw pointers to them, so SetupGame has to replace both together. A
 * per-frame update drives the automatic hint, the keys, the solver watch and the score's clock.
 */
#include "flow/table/GameController.h"

#include "engine/scene/Image.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Pick.h"
#include "engine/scene/Canvas.h"
#include "flow/GameLogic.h"
#include "flow/save/GameSaveHelper.h"
#include "flow/solver/TablePosition.h"
#include "flow/solver/WinnableWatch.h"
#include "flow/table/Hint.h"
#include "flow/table/HintAuto.h"
#include "flow/table/HintCards.h"
#include "flow/table/TableKeys.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "present/core/UIManager.h"
#include "present/sound/SoundManager.h"

GameController::GameController(engine::Node* sceneRoot)
    : sceneRoot_(sceneRoot),
      winnable_(std::make_unique<WinnableWatch>()),
      winnableOn_(SettingManager::Instance().IsWinnableMark()) {
    cardTable_ = sceneRoot_->FindByTag(TAG_CARD_TABLE);
    dragLayer_ = sceneRoot_->FindByTag(TAG_DRAG_LAYER);
    hintLayer_ = sceneRoot_->FindByTag(TAG_HINT_LAYER);
    if (!cardTable_ || !dragLayer_ || !hintLayer_) engine::Log::Error("GameController: the scene lacks its table layers");
    keys_ = std::make_unique<TableKeys>(*this);
    // The callback captures `this` and is registered under it, which lets the destructor remove it
    // by the same key.
    engine::Engine::Current().AddUpdate(this, [this](double dt) { Update(dt); });
}

GameController::~GameController() {
    // The engine may already be gone at shutdown, hence CurrentOrNull. While it lives, the
    // callback must be removed or it would run on a destroyed controller.
    if (auto* e = engine::Engine::CurrentOrNull()) e->RemoveUpdates(this);
}

void GameController::Init(std::unique_ptr<Game> game, bool isLandscape, bool loadGame) {
    // The order matters: Reset works on the old game's hints and table, SetupGame creates the
    // piles that SetupLayout places, and a saved game is loaded only onto a table that is laid
    // out.
    Reset();
    engine::Log::Debug("Init GameController");
    SetupGame(std::move(game));
    SetupLayout(isLandscape, true);
    if (loadGame) CheckLoadGame();
}

void GameController::Reset() {
    // Hints stop before the card table's children are destroyed, while the old hint objects and
    // the cards they refer to still exist.
    StopAllHint();
    winnable_->Forget();
    lastWinnable_.reset();
    if (cardTable_) cardTable_->DestroyChildren();
    onTapped.reset();
    if (keys_) keys_->Reset();
}

void GameController::SetupGame(std::unique_ptr<Game> game) {
    // The raw pointer is taken before the move, since `game` is null afterwards; ShareData holds
    // the ownership from then on. The moving cards and both hints below follow the same pattern.
    currentGame = game.get();
    ShareData::SetCurrentGame(std::move(game));
    auto moving = std::make_unique<MovingCards>(dragLayer_);
    movingCards = moving.get();
    ShareData::SetMovingCards(std::move(moving));
    ShareData::SetGameScore(std::make_unique<GameScore>());
    ShareData::SetGameLogic(std::make_unique<GameLogic>());
    ShareData::SetRecordList(std::make_unique<RecordList>());
    auto userHintLogic = std::make_unique<Hint>(this);
    auto autoHintLogic = std::make_unique<HintAuto>(this);
    hint = userHintLogic.get();
    hintAuto = autoHintLogic.get();
    ShareData::SetHints(std::move(userHintLogic), std::move(autoHintLogic));
    // Runs last, when the score, logic, record list and hints of the new game can already be
    // reached through ShareData.
    if (currentGame && cardTable_) currentGame->InitCardAndStack(cardTable_);
}

void GameController::SetupLayout(bool isLandscape, bool loadCards) {
    if (!currentGame) return;
    StopAutoHint();
    StopUserHint();
    currentGame->SetStacks(isLandscape);
    // With loadCards false, the piles are placed and spaced again without loading the cards, which
    // suits a change of orientation in mid-game.
    if (loadCards) currentGame->LoadCards();
    currentGame->SetupStackSpacing(isLandscape);
}

void GameController::CheckLoadGame() {
    engine::Log::Debug("GameSaveHelper.GetGameDifficulty() : ", GameSaveHelper::GetGameDifficulty());
    engine::Log::Debug("ShareData.GetSettingDifficulty() : ", ShareData::GetSettingDifficulty());
    if (GameLogic* logic = GameLogic::Current()) logic->LoadLatelyGame();
}

// ---- pointer ----

void GameController::OnPointerDown(const engine::PointerEvent& e) {
    StopAutoHint();
    StopUserHint();
    if (!currentGame || currentGame->isAutoPlay) return;
    if (movingCards && movingCards->moveStarted) return;
    // A card still noted here belongs to a press that has not been released, so a second press is
    // ignored until OnPointerUp clears it.
    if (onTapped) return;
    if (currentGame->HasMainStacks() && currentGame->TestIfMainStackTouched(e.position)) {
        // The stock deals on the press itself. onTapped stays empty, so the release that follows
        // has no tap to handle.
        DealFromStock();
        ResetTappedCard();
        return;
    }
    Card* card = OnTapCard(e);
    if (!card || !currentGame->AddCardToMovementTest(card)) return;
    // Noted before anything is picked up, so that a release without a drag still knows which card
    // was pressed.
    onTapped = CardAndStack(card, card->stack);
    if (card->stack->IsStackCardMoving()) {
        ResetTappedCard();
        return;
    }
    if (currentGame->AddCardToMovementTest(card))
        movingCards->Add(card, engine::ScreenRectOf(*card).Center());
}

void GameController::OnBeginDrag(const engine::PointerEvent&) {
    // Marks the gesture as a drag. The flag goes up even when no card was picked up, which is why
    // OnDrag and OnPointerUp both test First() for null.
    if (movingCards && !movingCards->moveStarted) movingCards->SetMoveStarted(true);
}

void GameController::OnDrag(const engine::PointerEvent& e) {
    if (!movingCards || !movingCards->moveStarted) return;
    movingCards->Move(e.delta);
    Card* lowest = movingCards->First();
    // Uses the same search as the release, so the framed pile is the one that would take the cards
    // if they were let go here.
    ShowDropTarget(lowest ? GetIntersectingStack(lowest, e.position) : nullptr);
}

void GameController::OnEndDrag(const engine::PointerEvent&) {
    // OnPointerUp reads this flag to tell a drop from a tap, so for one gesture it has to run
    // before this handler clears it.
    if (movingCards) movingCards->moveStarted = false;
    ShowDropTarget(nullptr);
}

void GameController::ShowDropTarget(Stack* target) {
    if (!hintLayer_) return;
    if (!dropTarget_ && target) {
        // One frame, made once and kept on the hint layer; hidden between drags.
        dropTarget_ = hintLayer_->CreateChild<engine::Image>("DropTarget", "card_hint_frame");
        dropTarget_->size = {static_cast<float>(ShareData::CARD_WIDTH) + 14, static_cast<float>(ShareData::CARD_HEIGHT) + 14};
        dropTarget_->color = engine::Color::FromHtml("#7DF9C4");
    }
    if (!dropTarget_) return;
    dropTarget_->SetActive(target != nullptr);
    if (!target) return;
    // A scale that is not positive falls back to 1, otherwise the frame would shrink to nothing.
    const float c = Card::scale > 0 ? Card::scale : 1;
    dropTarget_->localScale = {c, c, 1};
    engine::Vec3 at = target->IsEmpty() ? target->GetHintCardPosition() : target->GetTopCard()->GetHintPosition();
    dropTarget_->localPosition = {at.x, at.y, 1};
}

void GameController::OnPointerUp(const engine::PointerEvent& e) {
    ShowDropTarget(nullptr);
    // Restarts what OnPointerDown stopped. It comes before the early return so that every release
    // does it, whatever became of the press.
    StartAutoHint();
    if (!movingCards) return;
    if (movingCards->moveStarted) {
        Card* lowest = movingCards->First();
        Stack* target = lowest ? GetIntersectingStack(lowest, e.position) : nullptr;
        if (target) {
            movingCards->MoveToDestination(target, true);
            SoundManager::Instance().PlaySound(SoundRes::place_card);
            // Only a drop that finds a pile counts as a step; cards that go back cost nothing.
            if (ShareData::gameScore) ShareData::gameScore->AddStep();
        } else {
            movingCards->ReturnBack();
        }
    } else if (onTapped) {
        // DoubleTapCalculation makes the move itself and tells whether it did, so only the sound
        // and the step are left to do here. A false result means the tapped card had nowhere to
        // go, and it shakes.
        if (DoubleTapCalculation(e.position)) {
            SoundManager::Instance().PlaySound(SoundRes::place_card);
            if (ShareData::gameScore) ShareData::gameScore->AddStep();
        } else if (Card* pressed = onTapped->GetCard()) {
            Shake(pressed);
        }
    }
    ResetTappedCard();
}

int GameController::DealFromStock() {
    if (!currentGame || !currentGame->HasMainStacks()) return 0;
    // -1 means the deal was refused and posts the tip, 1 means cards were dealt and counts a step.
    // Other results pass silently to the caller, and 0 also stands for a game without a stock.
    int r = currentGame->MainStackTouch();
    if (r == -1) {
        EventManager::Instance().PostMessage(MsgType::UI_RestrictedDeal_Tip);
    } else if (r == 1) {
        SoundManager::Instance().PlaySound(SoundRes::new_deal);
        if (ShareData::gameScore) ShareData::gameScore->AddStep();
    }
    return r;
}

bool GameController::PlayerMove(Card* card, Stack* destination) {
    // The rules are asked before anything is touched, so a refused move leaves the hints and the
    // held cards as they were.
    if (!card || !destination || !movingCards || !card->Test(destination)) return false;
    StopAllHint();
    // Drops whatever a press or drag was holding, so that only this move's cards travel to the
    // destination.
    movingCards->Reset();
    movingCards->Add(card);
    movingCards->MoveToDestination(destination, true);
    SoundManager::Instance().PlaySound(SoundRes::place_card);
    if (ShareData::gameScore) ShareData::gameScore->AddStep();
    StartAutoHint();
    return true;
}

Card* GameController::OnTapCard(const engine::PointerEvent& e) {
    if (!cardTable_) return nullptr;
    Card* card = engine::PickFrontmost<Card>(*cardTable_, e.position);
    // A press on a face-down card is handed to the first face-up card of its pile. The idle test
    // comes afterwards so that it applies to the card finally chosen.
    if (card && !card->isUp) card = GetTapCardOnStack(card);
    if (!card || !card->IsIdel()) return nullptr;
    return card;
}

Card* GameController::GetTapCardOnStack(Card* card) {
    if (!card || !card->stack) return nullptr;
    int pos = card->stack->GetFirstUpCardPos();
    return pos < 0 ? nullptr : card->stack->GetCard(pos);
}

Stack* GameController::OnTapStack(const engine::PointerEvent& e) {
    return cardTable_ ? engine::PickFrontmost<Stack>(*cardTable_, e.position) : nullptr;
}

Stack* GameController::GetIntersectingStack(Card* card, engine::Vec2) {
    engine::Rect r = engine::ScreenRectOf(*card);
    engine::Log::Debug("GetIntersectingStack card : ", card->ToString(), " , screenSpace : ", r.ToString());
    // The card's rectangle decides, not the pointer. Piles are tried by rising id and the first
    // that overlaps and accepts the card wins, whatever the size of the overlap: if 3 and 4 both
    // qualify, 3 is taken. Foundations lie outside this range and are never drop targets.
    for (int id = 0; id <= currentGame->GetLastTableauId(); ++id) {
        Stack* s = ShareData::stacks[id];
        if (!s || s == card->stack) continue;
        engine::Rect t = s->IsEmpty() ? engine::ScreenRectOf(*s) : engine::ScreenRectOf(*s->GetTopCard());
        // The comparisons are strict, so edges that merely touch do not count: a card from x 100
        // with width 80 misses a pile starting at 180.
        bool overlap = r.y < t.y + t.height && r.y + r.height > t.y && r.x + r.width > t.x && r.x < t.x + t.width;
        if (overlap && card->Test(s)) return s;
    }
    return nullptr;
}

bool GameController::DoubleTapCalculation(engine::Vec2) {
    Card* card = onTapped ? onTapped->GetCard() : nullptr;
    if (!card || !card->stack) return false;
    // A card beyond the tableau must pass the movement test again, while a tableau card goes on
    // only in a game that has foundations to send it to.
    if (card->stack->id > currentGame->GetLastTableauId()) {
        if (!currentGame->AddCardToMovementTest(card)) return false;
    } else if (!currentGame->HasFoundationStacks()) {
        return false;
    }
    auto target = currentGame->DoubleTap(card);
    if (!target) return false;
    // The press already loaded movingCards, so it is emptied and the card added afresh before the
    // move.
    movingCards->Reset();
    movingCards->Add(card);
    movingCards->MoveToDestination(target->GetStack(), true);
    return true;
}

void GameController::Shake(Card* card) {
    SoundManager::Instance().PlaySound(SoundRes::card_error);
    if (!card->stack) {
        card->Shake();
        return;
    }
    Stack* s = card->stack;
    // Shakes the pressed card and those lying on it: index 5 in a pile of 8 shakes 5, 6 and 7. A
    // negative index ends the loop at once.
    for (int i = card->GetIndexOnStack(); i >= 0 && i < s->GetSize(); ++i) s->cardList[i]->Shake();
}

void GameController::ResetTappedCard() {
    onTapped.reset();
    if (movingCards) movingCards->Reset();
}

// ---- clock ----

void GameController::Update(double deltaSeconds) {
    // The hint, the keys and the solver watch run before the clock's early return, so they go on
    // while a dialog covers the table.
    if (hintAuto) hintAuto->Update(deltaSeconds);
    if (keys_) keys_->Update();
    PollWinnable();
    // The clock waits while a dialog covers the table.
    if (!startTimer || UIManager::Instance().CoversTable()) return;
    timer -= deltaSeconds;
    // The countdown restarts at a full 1 and drops the remainder, so a frame adds one second at
    // most, however long it lasted.
    if (timer <= 0) {
        if (ShareData::gameScore) ShareData::gameScore->AddSecond();
        timer = 1;
    }
}

// ---- can the table still be won ----

void GameController::SetWinnableOn(bool on) {
    // Setting the same value again must not reach Forget, which would throw away a search under
    // way or a finished verdict.
    if (on == winnableOn_) return;
    winnableOn_ = on;
    // Off: the search under way stops and no verdict is shown; on: the table is read afresh.
    winnable_->Forget();
    lastWinnable_.reset();
}

void GameController::PollWinnable() {
    if (!winnableOn_) return;
    const std::size_t moves = ShareData::recordList ? ShareData::recordList->Count() : 0;
    // Undone past the point: the table now is one the winning table was reached from.
    if (lastWinnable_ && *lastWinnable_ > moves) lastWinnable_ = moves;
    winnable_->Poll(moves);
    // The tag is used instead of `moves` because Poll skips a table in motion and the verdict may
    // still be about the previous one. With 13 moves made and the last table read at 12,
    // lastWinnable_ becomes 12.
    if (winnable_->Current() == WinnableWatch::Verdict::Winnable) lastWinnable_ = static_cast<std::size_t>(winnable_->Tag());
}

std::optional<MoveRecord> GameController::SolverHint() const {
    if (!winnableOn_ || winnable_->Current() != WinnableWatch::Verdict::Winnable) return std::nullopt;
    // The line is about the table last read; it must still be the one on screen.
    const std::size_t moves = ShareData::recordList ? ShareData::recordList->Count() : 0;
    // If the move count differs from the tag, the line starts from another table and its first
    // move may not even be legal on this one.
    if (winnable_->Tag() != moves) return std::nullopt;
    const std::vector<solver::Move> line = winnable_->Line();
    // A table can be Winnable without a line: when the exhaustive proof settles it after a failed
    // search, the watch stores only the moves of that search.
    if (line.empty()) return std::nullopt;
    return RecordOfMove(line.front());
}

// ---- queries ----

int GameController::GetGameState() const {
    GameLogic* l = GameLogic::Current();
    return l ? static_cast<int>(l->state) : 0;
}
bool GameController::IsAutoPlay() const { return currentGame && currentGame->isAutoPlay; }
bool GameController::IsWin() const { return ShareData::gameLogic && ShareData::gameLogic->isWin; }
int GameController::GetGameDifficulty() const { return GameSaveHelper::GetGameDifficulty(); }

// ---- hints ----

namespace {
bool HintableState() {
    GameLogic* l = GameLogic::Current();
    return l && l->state != GameState::UnStart && l->state != GameState::Complete;
}
std::vector<int> IdsOf(const std::vector<Card*>& cards) {
    std::vector<int> ids;
    for (Card* c : cards) ids.push_back(c->Id);
    return ids;
}
}  // namespace

void GameController::HintRequest() {
    // A request is dropped, not queued, while a hint is running, the game plays itself, or no game
    // is in progress.
    if (!HintableState() || !hint || hint->isRunning || IsAutoPlay()) return;
    StopAutoHint();
    hint->Start();
}

void GameController::HintMove(std::vector<Card*> cards, Stack* destination, std::function<void()> callback) {
    if (!hintLayer_) return;
    userHint = HintCards::Create(hintLayer_, {0, 0, 0});
    // The callback keeps its own copy of the pointer and clears userHint only if it still names
    // this overlay; otherwise an old hint ending late would wipe out a newer one.
    HintCards* overlay = userHint;
    auto done = [this, overlay, callback] {
        if (userHint == overlay) userHint = nullptr;
        if (callback) callback();
    };
    // No cards together with a stock pile as destination means the hint is to deal, so the pile is
    // shown instead of a card move.
    if (cards.empty() && destination && currentGame->MainStacksContain(destination->id)) {
        hintRecords_.push_back({"user", {}, destination->id, -1});
        overlay->MainStack(destination, done);
        return;
    }
    // The ids are recorded before std::move hands the vector to the overlay and leaves it
    // unspecified here.
    hintRecords_.push_back({"user", IdsOf(cards), destination ? destination->id : -1, -1});
    overlay->MoveCards(std::move(cards), destination, done);
}

void GameController::HintMainStack(Stack* destination, std::function<void()> callback) {
    if (!hintLayer_) return;
    userHint = HintCards::Create(hintLayer_, {0, 0, 0});
    HintCards* overlay = userHint;
    hintRecords_.push_back({"user", {}, destination ? destination->id : -1, -1});
    overlay->MainStack(destination, [this, overlay, callback] {
        if (userHint == overlay) userHint = nullptr;
        if (callback) callback();
    });
}

void GameController::StopUserHint() {
    // isRunning is tested before Stop is called on the hint. Clearing userHint here also means
    // that a late callback from the hidden overlay no longer matches it.
    if (hint && hint->isRunning && userHint) {
        userHint->Hide();
        userHint = nullptr;
    }
    if (hint) hint->Stop();
}

void GameController::StartAutoHint() {
    if (ShareData::IsAutoHint() && hintAuto) hintAuto->Start();
}

void GameController::StopAutoHint() {
    if (autoHint) {
        autoHint->Hide();
        autoHint = nullptr;
    }
    if (hintAuto) hintAuto->Stop();
}

void GameController::StopAllHint() {
    StopUserHint();
    StopAutoHint();
}

void GameController::HintAutoCards(std::vector<Card*> cards) {
    // One automatic overlay at a time: autoHint blocks the next until the overlay finishes or
    // StopAutoHint clears it. The setting is checked again here because it may have changed since
    // the hint was started.
    if (!HintableState() || autoHint || IsAutoPlay() || !ShareData::IsAutoHint() || !hintLayer_) return;
    autoHint = HintCards::Create(hintLayer_, {0, 0, 0});
    HintCards* overlay = autoHint;
    hintRecords_.push_back({"auto", IdsOf(cards), -1, -1});
    overlay->Auto(std::move(cards), [this, overlay] {
        if (autoHint == overlay) autoHint = nullptr;
    });
}

void GameController::HintAutoStack(Stack* destination) {
    if (!HintableState() || autoHint || IsAutoPlay() || !ShareData::IsAutoHint() || !hintLayer_) return;
    autoHint = HintCards::Create(hintLayer_, {0, 0, 0});
    HintCards* overlay = autoHint;
    // The pile id goes into the last field for an automatic hint, whereas user hints put their
    // destination in the one before it.
    hintRecords_.push_back({"auto", {}, -1, destination ? destination->id : -1});
    overlay->Auto(destination, [this, overlay] {
        if (autoHint == overlay) autoHint = nullptr;
    });
}

std::vector<HintRecord> GameController::TakeHintRecords() {
    std::vector<HintRecord> out;
    // The swap empties hintRecords_, so each record is handed out once.
    out.swap(hintRecords_);
    return out;
}
