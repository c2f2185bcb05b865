// Installs a variant on a card table with fresh per-game objects and lays it
// out, as the table input handler does: for tools, tests and benchmarks that
// run the rules without the game flow.
#pragma once

#include <memory>

#include "rules/GameLogicState.h"

namespace engine {
class Node;
}
class Game;

// `logic` defaults to a bare game state; the variant's saved difficulty
// (GameData_Difficulty) decides the suits, as in play.
Game* InstallTable(std::unique_ptr<Game> game, engine::Node* cardTable, engine::Node* dragLayer, bool landscape,
                   std::unique_ptr<GameLogicState> logic = nullptr);
