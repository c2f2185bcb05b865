/*
 * Counts down while running and, at zero, hints the move the game's test finds, or else the next
 * stock pile with cards.
 */
#include "flow/table/HintAuto.h"

#include "flow/table/GameController.h"
#include "flow/table/Hint.h"
#include "rules/Game.h"

void HintAuto::Update(double delta) {
    if (!isRunning) return;
    timer -= delta;
    if (timer <= 0) {
        // Rearmed before the hint is shown, so hints repeat about every 15 seconds until Stop.
        timer = HINT_AUTO_TIMER;
        AutoHint();
    }
}

void HintAuto::AutoHint() {
    Game* g = ShareData::currentGame;
    if (!g) return;
    auto move = g->HintTest();
    if (move) {
        MakeHint(move->GetCard());
        return;
    }
    if (g->HasMainStacks())
        if (Stack* stock = MainStackHint()) MakeHint(stock);
}

void HintAuto::MakeHint(Card* card) { gameController->HintAutoCards(Hint::RunFrom(card)); }
void HintAuto::MakeHint(Stack* destination) { gameController->HintAutoStack(destination); }
Stack* HintAuto::MainStackHint() const { return Hint::NextStock(); }
