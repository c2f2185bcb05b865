// The idle hint, shown after a while without a touch when the automatic hint
// is on.
#pragma once

#include "rules/ShareData.h"

class GameController;
class Card;
class Stack;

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
