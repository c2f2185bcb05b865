// A card and a pile by their ids: the answer of hint and double-tap searches.
#pragma once

#include <optional>
#include <string>

class Card;
class Stack;

struct CardAndStack {
    int cardId = -1;
    int stackId = -1;

    CardAndStack() = default;
    CardAndStack(int card, int stack) : cardId(card), stackId(stack) {}
    CardAndStack(const Card* card, const Stack* stack);

    Card* GetCard() const;
    Stack* GetStack() const;
    int GetStackId() const { return stackId; }
    std::string ToString() const;
    bool operator==(const CardAndStack&) const = default;
};

// Searches answer "none" with an empty optional.
using MaybeCardAndStack = std::optional<CardAndStack>;
