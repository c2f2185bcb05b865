#include "flow/table/Hint.h"

#include "engine/core/Log.h"
#include "flow/table/GameController.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/Stack.h"

namespace {
std::vector<Card*> RunFrom(Card* card) {
    std::vector<Card*> run;
    if (!card || !card->stack) return run;
    Stack* s = card->stack;
    for (int i = card->GetIndexOnStack(); i >= 0 && i < s->GetSize(); ++i) run.push_back(s->cardList[i]);
    return run;
}

// The stock pile to deal from next: the highest id that has cards.
Stack* NextStock() {
    Game* g = ShareData::currentGame;
    if (!g || !g->HasMainStacks()) return nullptr;
    const auto& ids = g->GetMainStackIDs();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(ShareData::stacks.size()) && !ShareData::stacks[*it]->IsEmpty())
            return ShareData::stacks[*it];
    return nullptr;
}
}  // namespace

void Hint::Start() {
    showedFirstHint = false;
    isRunning = true;
    MoveCard();
}

void Hint::MoveCard() {
    Game* g = ShareData::currentGame;
    auto move = g ? g->HintTest() : std::nullopt;
    if (move) {
        showedFirstHint = true;
        MakeHint(move->GetCard(), move->GetStack());
        return;
    }
    engine::Log::Debug("hint cardAndStack == null!");
    Stack* stock = MainStackHint();
    if (!stock) {
        isRunning = false;
        return;
    }
    MakeHint(stock);
}

void Hint::MakeHint(Card* card, Stack* destination) {
    gameController->HintMove(RunFrom(card), destination, [this] { Stop(); });
}

void Hint::MakeHint(Stack* destination) {
    gameController->HintMainStack(destination, [this] { Stop(); });
}

Stack* Hint::MainStackHint() const { return NextStock(); }

void HintAuto::Update(double delta) {
    if (!isRunning) return;
    timer -= delta;
    if (timer <= 0) {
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

void HintAuto::MakeHint(Card* card) { gameController->HintAutoCards(RunFrom(card)); }
void HintAuto::MakeHint(Stack* destination) { gameController->HintAutoStack(destination); }
Stack* HintAuto::MainStackHint() const { return NextStock(); }
