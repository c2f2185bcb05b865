/*
 * Chooses what the hint button shows: first the next move of the known winning line, then the move
 * the game's own test finds, then a stock pile to deal from. The controller draws the choice and
 * gets a callback that ends the hint; when there is nothing to show, the hint ends at once.
 */
#include "flow/table/Hint.h"

#include "engine/core/Log.h"
#include "flow/table/GameController.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/Stack.h"
#include "flow/autoplay/MoveRecord.h"

// A negative index yields an empty run. Index 4 in a pile of 7 yields cards 4, 5 and 6.
std::vector<Card*> Hint::RunFrom(Card* card) {
    std::vector<Card*> run;
    if (!card || !card->stack) return run;
    Stack* s = card->stack;
    for (int i = card->GetIndexOnStack(); i >= 0 && i < s->GetSize(); ++i) run.push_back(s->cardList[i]);
    return run;
}

// Walks the id list backwards, skipping ids outside the table and emptied piles: with ids 10 to 14
// and pile 14 empty, it returns pile 13.
Stack* Hint::NextStock() {
    Game* g = ShareData::currentGame;
    if (!g || !g->HasMainStacks()) return nullptr;
    const auto& ids = g->GetMainStackIDs();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(ShareData::stacks.size()) && !ShareData::stacks[*it]->IsEmpty())
            return ShareData::stacks[*it];
    return nullptr;
}

void Hint::Start() {
    showedFirstHint = false;
    isRunning = true;
    MoveCard();
}

// The next move of the winning line the watch found, as the table's cards;
// false when no line is known or its move does not fit the table.
bool Hint::SolverMove() {
    auto record = gameController->SolverHint();
    if (!record) return false;
    const int count = static_cast<int>(ShareData::stacks.size());
    if (record->type == MoveRecord::DealCard) {
        Stack* stock = NextStock();
        // A deal is hinted only if the line deals from the pile that is next in turn; otherwise
        // MoveCard falls back to the game's test.
        if (!stock || stock->id != record->fromStackId) return false;
        showedFirstHint = true;
        MakeHint(stock);
        return true;
    }
    if (record->fromStackId < 0 || record->fromStackId >= count || record->toStackId < 0 || record->toStackId >= count)
        return false;
    Card* card = ShareData::stacks[record->fromStackId]->GetCard(record->fromStackIndex);
    if (!card) return false;
    showedFirstHint = true;
    MakeHint(card, ShareData::stacks[record->toStackId]);
    return true;
}

void Hint::MoveCard() {
    if (SolverMove()) return;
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
    // The callback holds this object, so the hint must outlive the overlay.
    gameController->HintMove(RunFrom(card), destination, [this] { Stop(); });
}

void Hint::MakeHint(Stack* destination) {
    gameController->HintMainStack(destination, [this] { Stop(); });
}

Stack* Hint::MainStackHint() const { return NextStock(); }
