// The two hints: the user hint asked for by the hint button, and the idle
// hint shown after a while without a touch when the automatic hint is on.
#pragma once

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

    bool isRunning = false;
    bool showedFirstHint = false;
    GameController* gameController;
};

class HintAuto : public TableObject {
public:
    static constexpr float HINT_AUTO_TIMER = 15;
    explicit HintAuto(GameController* controller) : gameController(controller) {}

    void Start() {
        isRunning = true;
        timer = HINT_AUTO_TIMER;
    }
    void Stop() { isRunning = false; }
    void Update(double delta);
    void AutoHint();
    void MakeHint(Card* card);
    void MakeHint(Stack* destination);
    Stack* MainStackHint() const;

    double timer = HINT_AUTO_TIMER;
    bool isRunning = false;
    GameController* gameController;
};
