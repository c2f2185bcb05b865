/*
 * Carries a held run from pick-up to drop. Add collects the cards, SetMoveStarted hangs them on
 * the drag layer, and Move shifts that layer alone, so the cards follow as its children.
 * MoveToDestination or ReturnBack then empties the list but leaves moveStarted as it was.
 */
#include "rules/MovingCards.h"

#include "engine/scene/Canvas.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

engine::Vec2 MovingCards::ScreenToTable(engine::Vec2 screen) const {
    // The drag layer sits on the card table; its parent's space is the table's.
    if (!dragLayer_ || !dragLayer_->Parent()) return screen;
    return engine::ScreenToLocalOf(*dragLayer_->Parent(), screen);
}

void MovingCards::Add(Card* card, engine::Vec2 startPosition) {
    if (!card || !card->stack) return;
    screenPosition = startPosition;
    localPosition = ScreenToTable(startPosition);
    Stack* pile = card->stack;
    spacing = pile->spacing;
    // A negative index adds nothing. Positions are saved now, before the drag layer takes the
    // cards, because ReturnBack restores them. Cards are appended, so the list should be empty
    // beforehand.
    for (int i = card->GetIndexOnStack(); i >= 0 && i < pile->GetSize(); ++i) {
        Card* c = pile->cardList[i];
        c->SaveOldPosition();
        cardList.push_back(c);
    }
}

void MovingCards::SetMoveStarted(bool started) {
    moveStarted = started;
    if (started) SetMovingCardsPosition();
    for (Card* c : cardList) SetLifted(c, started);
}

void MovingCards::SetLifted(Card* card, bool lifted) {
    // A held run floats above the table: its shadow falls further off and
    // softer. Put down, the card gets back the shadow its pile gave it.
    if (!card || !card->shadow || card->lifted == lifted) return;
    // Recorded only on a real change of state; a repeated lift would otherwise store the lifted
    // shadow as the pile's own.
    if (lifted) card->shadowBeforeLift = card->shadow->ActiveSelf();
    card->lifted = lifted;
    card->shadow->SetActive(lifted || card->shadowBeforeLift);
    card->shadow->localPosition = lifted ? engine::Vec3{6, -12, 0} : engine::Vec3{2, -3, 0};
    card->shadow->size = {card->size.x + (lifted ? 18.f : 8.f), card->size.y + (lifted ? 18.f : 8.f)};
}

void MovingCards::SetMovingCardsPosition() {
    if (!dragLayer_) return;
    dragLayer_->localPosition = {localPosition.x, localPosition.y, 0};
    for (size_t i = 0; i < cardList.size(); ++i) {
        Card* c = cardList[i];
        c->SetParent(dragLayer_, true);
        // With a spacing of 35 the cards sit at 0, -35 and -70 below the layer's origin.
        c->localPosition = {0, -spacing * static_cast<float>(i), 0};
    }
}

void MovingCards::Move(engine::Vec2 offset) {
    screenPosition += offset;
    localPosition = ScreenToTable(screenPosition);
    if (dragLayer_) dragLayer_->localPosition = {localPosition.x, localPosition.y, 0};
}

void MovingCards::MoveToDestination(Stack* destination, bool anim) {
    if (cardList.empty() || !destination) return;
    // Read before the move, while the card still points to the pile it leaves.
    Stack* origin = cardList.front()->stack;
    std::vector<Card*> cards = cardList;
    for (Card* c : cards) SetLifted(c, false);
    ShareData::MoveToStack(cards, destination, anim);
    // Only a tableau pile turns up its newly exposed card; piles with higher ids keep theirs as it
    // is.
    if (origin && !origin->IsEmpty() && ShareData::currentGame && origin->id <= ShareData::currentGame->GetLastTableauId()) {
        Card* top = origin->GetTopCard();
        if (!top->isUp) top->FlipWithAnim();
    }
    cardList.clear();
}

void MovingCards::ReturnBack() {
    for (Card* c : cardList) {
        SetLifted(c, false);
        c->ReturnToOldPosition();
    }
    cardList.clear();
    if (dragLayer_) dragLayer_->localPosition = {0, 0, 0};
}

// Forgets the group without returning cards or restoring shadows, so they must have been placed or
// put back already.
void MovingCards::Reset() {
    moveStarted = false;
    cardList.clear();
    if (dragLayer_) dragLayer_->localPosition = {0, 0, 0};
}
