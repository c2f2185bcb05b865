/*
 * Implements the rule tests, pile lookups and layout arithmetic that solitaire variants share,
 * working on the card and pile tables in ShareData. A variant sizes those tables and registers its
 * pile ids first; the lookups then turn ids into Stack pointers. Asking for the main or last
 * tableau pile before its id is set throws GameConfigError, while an id beyond the table gives
 * null. Card width has to be set before horizontal spacing, which is computed from it. Routines
 * started here are owned by the game and stopped with it.
 */
#include "rules/Game.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Canvas.h"
#include "rules/Card.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

Game::Game() = default;

Game::~Game() {
    // The engine may already be gone when a game is destroyed, hence the null check. Stopping by
    // owner keeps a timed routine from resuming on a dead game.
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.StopOwner(this);
}

bool Game::IsBrisko() const { return std::string(Name()) == "Brisko"; }

MaybeCardAndStack Game::FindBestSequenceToMoveToEmptyStack(PlayMode) { return std::nullopt; }

void Game::OnGameEnd() {
    for (Card* c : ShareData::cards)
        if (c) c->SetActive(false);
}

// ---- configuration ----

void Game::SetNumberOfDecks(int n) { ShareData::cards.assign(static_cast<size_t>(std::max(0, n)), nullptr); }
// Replaces the whole table with n null slots, a negative n counting as 0. Earlier Stack pointers
// are dropped, not deleted.
void Game::SetNumberOfStacks(int n) { ShareData::stacks.assign(static_cast<size_t>(std::max(0, n)), nullptr); }

void Game::SetTableauStackIDs(const std::vector<int>& ids) {
    // The last entry is taken, not the largest, and SetupStackSpacing treats every id up to it as
    // tableau, so ids must be listed in ascending order with the tableau numbered first.
    if (!ids.empty()) lastTableauID = ids.back();
}

void Game::SetFoundationStackIDs(const std::vector<int>& ids) {
    foundationStackIDs = ids;
    hasFoundationStacks = true;
}

void Game::SetMainStackIDs(const std::vector<int>& ids) {
    mainStackIDs = ids;
    hasMainStacks = true;
    // The first id is both the pile dealt from and the lower bound in MainStacksContain: with ids
    // 10 and 11, every id from 10 up counts as a main stack.
    if (!ids.empty()) dealFromID = firstMainStackID = ids.front();
}

void Game::SetCardFamilies(int p1, int p2, int p3, int p4) {
    // Repeats are accepted, so 1, 1, 1, 1 puts one family in all four slots. Checking before the
    // assignment leaves the old order intact on a throw.
    for (int p : {p1, p2, p3, p4})
        if (p < 1 || p > 4) throw GameConfigError("Card families can be between 1 and 4");
    cardDrawablesOrder = {p1, p2, p3, p4};
}

// ---- queries ----

Stack* Game::GetMainStack() const {
    // The list starts out holding a single -1, so that value in front means no main stack was ever
    // set.
    if (mainStackIDs.empty() || mainStackIDs.front() == -1) throw GameConfigError("No main stack specified");
    int id = mainStackIDs.front();
    return id < static_cast<int>(ShareData::stacks.size()) ? ShareData::stacks[id] : nullptr;
}

int Game::GetLastTableauId() const {
    if (lastTableauID == -1) throw GameConfigError("No last tableau stack specified");
    return lastTableauID;
}

Stack* Game::GetLastTableauStack() const {
    int id = GetLastTableauId();
    return id < static_cast<int>(ShareData::stacks.size()) ? ShareData::stacks[id] : nullptr;
}

Stack* Game::GetDealStack() const {
    // An unset id of -1 gives null here instead of throwing, which lets MainStackTouch treat a
    // game without a deal pile as nothing to deal.
    if (dealFromID < 0 || dealFromID >= static_cast<int>(ShareData::stacks.size())) return nullptr;
    return ShareData::stacks[dealFromID];
}

bool Game::IsFoundationId(int id) const {
    // The flag keeps the initial -1 placeholder in the list from matching an id of -1 before
    // foundations are configured.
    return hasFoundationStacks && std::find(foundationStackIDs.begin(), foundationStackIDs.end(), id) != foundationStackIDs.end();
}

// ---- rule tests ----

bool Game::AddCardToMovementTest(Card* card) {
    if (ShareData::IsDeveloperPlayCard()) return true;
    return AddCardToMovementGameTest(card);
}

bool Game::Matches(const Card* lower, const Card* upper, PlayMode mode) const {
    switch (mode) {
        // Parity decides the colour: families 1 and 3 share one, 2 and 4 the other, so 1 on 2
        // alternates.
        case PlayMode::SAME_COLOR: return lower->Color % 2 == upper->Color % 2;
        case PlayMode::ALTERNATING_COLOR: return lower->Color % 2 != upper->Color % 2;
        case PlayMode::SAME_FAMILY: return lower->Color == upper->Color;
        case PlayMode::DOESNT_MATTER: return true;
    }
    return false;
}

bool Game::CanCardBePlaced(Stack* stack, Card* card, PlayMode mode, PlayMode3 direction) const {
    if (!stack || !card) return false;
    Card* t = stack->GetTopCard();
    // An empty pile takes any card here; a variant that restricts what may start a pile has to
    // test that itself.
    if (!t) return true;
    if (!Matches(t, card, mode)) return false;
    // The top card is the reference: descending, an 8 takes a 7; ascending, it takes a 9.
    if (direction == PlayMode3::DESCENDING) return t->Rank == card->Rank + 1;
    return card->Rank == t->Rank + 1;
}

bool Game::TestCardsUpToTop(Stack* stack, int index, PlayMode mode) const {
    if (!stack || stack->IsEmpty()) return true;
    if (index < 0) return false;
    // Checks neighbouring pairs, so 9, 8, 7 passes and 9, 7 fails. With index at the top card
    // there is no pair and the run passes without its face being looked at.
    for (int i = index; i + 1 < stack->GetSize(); ++i) {
        const Card* lower = stack->cardList[i];
        const Card* upper = stack->cardList[i + 1];
        if (!lower->isUp || !upper->isUp) return false;
        if (!Matches(lower, upper, mode)) return false;
        if (lower->Rank != upper->Rank + 1) return false;
    }
    return true;
}

bool Game::SameCardOnOtherStack(Card* card, Stack* otherStack, PlayMode2 mode2) const {
    if (!card || !card->stack || !otherStack) return false;
    int index = card->GetIndexOnStack();
    // The comparison uses the card directly beneath this one, so a card at the bottom of its pile
    // has nothing to compare.
    if (index <= 0) return false;
    const Card* u = card->stack->GetCard(index - 1);
    if (!u || !u->isUp || otherStack->IsEmpty()) return false;
    const Card* t = otherStack->GetTopCard();
    switch (mode2) {
        case PlayMode2::SAME_VALUE: return u->Rank == t->Rank;
        case PlayMode2::SAME_VALUE_AND_FAMILY: return u->Rank == t->Rank && u->Color == t->Color;
        case PlayMode2::SAME_VALUE_AND_COLOR: return u->Rank == t->Rank && u->Color % 2 == t->Color % 2;
    }
    return false;
}

// Tells whether the card left this destination in a recent move, so that going there would only
// take it back. With 8 records, positions 7 to 3 are searched; with 3, positions 2 and 1.
bool Game::MovementDoneRecently(Card* card, Stack* destination) const {
    const RecordList* list = ShareData::recordList;
    if (!list || !card || !destination) return false;
    const int count = static_cast<int>(list->records.size());
    // Newest first, at most five entries, never the oldest one (position 0).
    for (int pos = count - 1, seen = 0; pos >= 1 && seen < 5; --pos, ++seen) {
        const RecordList::Record& r = list->records[pos];
        for (size_t i = 0; i < r.cardList.size(); ++i)
            if (r.cardList[i] == card && i < r.originsStackList.size() && r.originsStackList[i] == destination)
                return true;
    }
    return false;
}

MaybeCardAndStack Game::DoubleTap(Card* card) {
    Stack* target = DoubleTapTest(card);
    if (!target) return std::nullopt;
    return CardAndStack(card, target);
}

bool Game::TestIfMainStackTouched(engine::Vec2 screenPoint) const {
    if (!hasMainStacks) return false;
    for (int id : mainStackIDs) {
        if (id < 0 || id >= static_cast<int>(ShareData::stacks.size()) || !ShareData::stacks[id]) continue;
        if (engine::ScreenRectOf(*ShareData::stacks[id]).Contains(screenPoint)) return true;
    }
    return false;
}

int Game::MainStackTouch() {
    Stack* deal = GetDealStack();
    if (!deal || deal->IsEmpty()) return 0;
    return OnMainStackTouch();
}

void Game::DealNewGame() {
    DealCards();
    Load();
}

// ---- layout ----

void Game::SetUpCardWidth(bool isLandscape, int portraitValue, int landscapeValue) {
    int w = ShareData::GetGameTableWidth(isLandscape);
    int v = isLandscape ? landscapeValue : portraitValue;
    // A table 1080 wide with a value of 10 gives cards 108 wide. Scale and height are derived from
    // this rounded-down width, so the card keeps its proportions.
    Card::width = v == 0 ? 0 : w / v;
    Card::scale = static_cast<float>(Card::width) / static_cast<float>(ShareData::CARD_WIDTH);
    Card::height = static_cast<int>(Card::scale * ShareData::CARD_HEIGHT);
    engine::Log::Debug("Card.width :", Card::width);
    for (Card* c : ShareData::cards)
        if (c) c->localScale = {Card::scale, Card::scale, 1};
    for (Stack* s : ShareData::stacks) {
        if (!s) continue;
        s->SetBgImageScale({Card::scale, Card::scale, 1});
        s->size = {static_cast<float>(Card::width), static_cast<float>(Card::height)};
    }
}

int Game::SetUpHorizontalSpacing(bool isLandscape, int numberOfCards, int divider) {
    int w = ShareData::GetGameTableWidth(isLandscape);
    // Shares the width left over by the cards among the gaps: 1080 minus 10 cards of 100 leaves
    // 80, and a divider of 11 gives 7. The cap of a quarter card applies only to large gaps; the
    // result is negative when the cards do not fit.
    int s = divider == 0 ? 0 : (w - numberOfCards * Card::width) / divider;
    engine::Log::Debug("SetUpHorizontalSpacing :", s);
    return std::min(s, Card::width / 4);
}

void Game::ApplyDirectionBorders(bool isLandscape) {
    for (Stack* s : ShareData::stacks)
        if (s) s->SetSpacingMax(isLandscape);
}

int Game::GetTopMenuHeight(bool isLandscape) { return isLandscape ? 20 : ShareData::TOP_HEIGHT; }

void Game::SetupStackSpacing(bool isLandscape) {
    // Gives 35 in portrait and 50 in landscape, or 45 and 60 for Brisko.
    Stack::defaultSpacing = (IsBrisko() ? 45.0f : 35.0f) + (isLandscape ? 15.0f : 0.0f);
    Stack::defaultFaceDownSpacing = 12;
    int last = GetLastTableauId();
    for (Stack* s : ShareData::stacks) {
        if (!s) continue;
        s->ApplyDefaultSpacing();
        s->SetSpacingDirection(s->id <= last ? Stack::SpacingDirection::DOWN : Stack::SpacingDirection::NONE);
    }
    // Limits go in after the directions and before the re-spacing pass, so that pass sees the
    // final settings of every pile.
    ApplyDirectionBorders(isLandscape);
    for (Stack* s : ShareData::stacks)
        if (s) s->UpdateSpacing(true);
}

void Game::TrackRunToFoundation(engine::RoutineId id, std::vector<Card*> cards, Stack* foundation) {
    const engine::Scheduler& scheduler = engine::Engine::Current().scheduler;
    // Finished runs are dropped whenever a new one is tracked, which keeps the list short. A
    // routine that has already ended is not added at all.
    std::erase_if(runsInFlight_, [&](const RunInFlight& r) { return !scheduler.IsRunning(r.routine); });
    if (scheduler.IsRunning(id)) runsInFlight_.push_back({id, std::move(cards), foundation});
}

std::vector<std::pair<Card*, Stack*>> Game::CardsOnTheWayToFoundations() const {
    std::vector<std::pair<Card*, Stack*>> out;
    const engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return out;
    for (const RunInFlight& r : runsInFlight_) {
        // A finished run can still be listed until the next TrackRunToFoundation, so it is skipped
        // here.
        if (!engine->scheduler.IsRunning(r.routine)) continue;
        for (Card* c : r.cards)
            if (c->stack != r.foundation) out.emplace_back(c, r.foundation);
    }
    return out;
}

engine::RoutineId Game::StartRoutine(engine::Routine routine) {
    // Passing this as owner is what lets the destructor stop the routine and RunningRoutines count
    // it.
    return engine::Engine::Current().StartRoutine(std::move(routine), this);
}

size_t Game::RunningRoutines() const {
    auto* e = engine::Engine::CurrentOrNull();
    return e ? e->scheduler.CountOwner(this) : 0;
}
