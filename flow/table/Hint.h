// The user hint asked for by the hint button.
#pragma once

#include <vector>

#include "rules/ShareData.h"

class GameController;
class Card;
class Stack;

class Hint : public TableObject {
public:
    static constexpr int MAX_NUMBER_OF_HINTS = 1;
    explicit Hint(GameController* controller) : gameController(controller) {}

    void Start();
    void Stop() { isRunning = false; }
    bool IsRunning() const { return isRunning; }
    void MoveCard();
    bool SolverMove();
    void MakeHint(Card* card, Stack* destination);
    void MakeHint(Stack* destination);
    Stack* MainStackHint() const;

    // The run from `card` to the top of its pile (empty without a pile).
    static std::vector<Card*> RunFrom(Card* card);
    // The stock pile to deal from next: the highest id that has cards.
    static Stack* NextStock();

    bool isRunning = false;
    bool showedFirstHint = false;
    GameController* gameController;
};
