// Entry points to the saved game used by the rest of the game.
#pragma once

#include <functional>
#include <optional>

#include "flow/GameState.h"
#include "player/GameSelected.h"
#include "flow/save/GameSaveData.h"

class GameSaveHelper {
public:
    // Snapshot of the live table, written to the store.
    static void SaveGame();
    static std::optional<GameSaveData> LoadGame() { return GameSaveData::Load(); }
    static GameState GetGameState();
    static void SetGameState(GameState state);  // flushed at once
    static int GetGameDifficulty();
    static void SetGameDifficulty();  // the current setting's difficulty number, flushed at once

    // The mode installed on the table (the application controller answers).
    static void SetGameSelectedProvider(std::function<GameSelected()> provider);
};
