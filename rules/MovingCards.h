// The group of cards the player holds: the picked card and every card above
// it, drawn on the drag layer while dragged and returned when a drop fails.
#pragma once

#include <vector>

#include "engine/core/Vec2.h"
#include "engine/scene/Node.h"

class Card;
class Stack;

class MovingCards {
public:
    explicit MovingCards(engine::Node* dragLayer) : dragLayer_(dragLayer) {}

    void Add(Card* card, engine::Vec2 startPosition);
    void Add(Card* card) { Add(card, {0, 0}); }
    bool MoveStarted() const { return moveStarted; }
    void SetMoveStarted(bool started);
    void SetMovingCardsPosition();
    // Shows or hides the lifted shadow of a card in hand.
    static void SetLifted(Card* card, bool lifted);
    void Move(engine::Vec2 offset);
    void MoveToDestination(Stack* destination, bool anim);
    void ReturnBack();
    void ReturnToOldPosition() { ReturnBack(); }
    void Reset();
    Card* First() const { return cardList.empty() ? nullptr : cardList.front(); }
    int GetSize() const { return static_cast<int>(cardList.size()); }
    bool HasSingleCard() const { return cardList.size() < 2; }
    bool HasCards() const { return !cardList.empty(); }
    bool IsEmpty() const { return cardList.empty(); }
    float GetPositionY(float y, int index) const { return y - spacing * static_cast<float>(index); }
    engine::Node* DragLayer() const { return dragLayer_; }

    std::vector<Card*> cardList;
    bool moveStarted = false;
    engine::Vec2 screenPosition;
    engine::Vec2 localPosition;
    float spacing = 0;

private:
    engine::Vec2 ScreenToTable(engine::Vec2 screen) const;
    engine::Node* dragLayer_;
};
