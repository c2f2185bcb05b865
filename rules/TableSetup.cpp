/*
 * Makes the given game the current one, gives it new shared state, then has it build, place, load
 * and space its piles.
 */
#include "rules/TableSetup.h"

#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"

Game* InstallTable(std::unique_ptr<Game> game, engine::Node* cardTable, engine::Node* dragLayer, bool landscape,
                   std::unique_ptr<GameLogicState> logic) {
    // Ownership moves to ShareData below, so the later calls and the caller work through this
    // plain pointer.
    Game* raw = game.get();
    ShareData::SetCurrentGame(std::move(game));
    ShareData::SetMovingCards(std::make_unique<MovingCards>(dragLayer));
    ShareData::SetGameLogic(logic ? std::move(logic) : std::make_unique<GameLogicState>());
    ShareData::SetRecordList(std::make_unique<RecordList>());
    ShareData::SetGameScore(std::make_unique<GameScore>());
    raw->InitCardAndStack(cardTable);
    raw->SetStacks(landscape);
    raw->LoadCards();
    raw->SetupStackSpacing(landscape);
    return raw;
}
