// Entry points to the saved game used by the rest of the game.
#pragma once

#include <functional>
#include <optional>

#include "flow/GameState.h"
#include "player/GameSelected.h"
#include "flow/save/GameSaveData.h"

class GameSaveHelper {
public:
    // Snapshot of the live table with `state`, written to the store in one
    // commit; false when nothing was written.
    static bool SaveGame(GameState state);
    static std::optional<GameSaveData> LoadGame() { return GameSaveData::Load(); }
    static GameState GetGameState();
    static void SetGameState(GameState state);  // flushed at once
    static int GetGameDifficulty();
    static void SetGameDifficulty();  // the current setting's difficulty number, flushed at once

    // The mode of a saved game that start-up would resume (state Playing and
    // a playable mode stored with it); Undefined when there is none.
    static GameSelected SavedModeToResume();
    // The stored difficulty number, none when the key is absent.
    static std::optional<int> StoredGameDifficulty();
    // Changes the difficulty key in memory only (the next flush writes it).
    static void SetGameDifficultyUnsaved(int difficulty);
    static void RestoreGameDifficultyUnsaved(std::optional<int> difficulty);

    // The mode installed on the table (the application controller answers).
    static void SetGameSelectedProvider(std::function<GameSelected()> provider);
    static GameSelected CurrentGameSelected();
};
