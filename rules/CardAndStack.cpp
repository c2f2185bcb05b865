/*
 * Keeps a card and a pile as ids, -1 for none, and looks the pointers up in the shared tables at
 * each call. The ids serve as indexes there, so one outside the current table yields null.
 */
#include "rules/CardAndStack.h"

#include "rules/Card.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

CardAndStack::CardAndStack(const Card* card, const Stack* stack)
    : cardId(card ? card->Id : -1), stackId(stack ? stack->id : -1) {}

Card* CardAndStack::GetCard() const {
    if (cardId < 0 || cardId >= static_cast<int>(ShareData::cards.size())) return nullptr;
    return ShareData::cards[cardId];
}

Stack* CardAndStack::GetStack() const {
    if (stackId < 0 || stackId >= static_cast<int>(ShareData::stacks.size())) return nullptr;
    return ShareData::stacks[stackId];
}

std::string CardAndStack::ToString() const {
    Card* c = GetCard();
    return "[CardAndStack] card = " + (c ? c->ToString() : std::string("null")) +
           " , stackId = " + std::to_string(stackId);
}
