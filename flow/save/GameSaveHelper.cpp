/*
 * Copies the live table, score and undo history into a GameSaveData and commits it, and answers
 * what the store holds about the last game's state, mode and difficulty. SaveGame first copies the
 * piles and faces as they lie, then corrects that copy for cards caught in motion; the table
 * itself is not changed. The mode in play comes from a callback kept in the engine's World, with
 * the preference store as the fallback.
 */
#include "flow/save/GameSaveHelper.h"

#include "engine/core/World.h"

#include "flow/GameLogic.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/Game.h"
#include "rules/Card.h"
#include "rules/GameScore.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {
// Installed by the game manager, which knows the mode in play.
struct ModeProvider {
    static constexpr engine::World::Place kWorldPlace{"the saved mode's provider", engine::World::Floor::Flow,
                                                      engine::World::Kind::Game};
    std::function<GameSelected()> provider;
};
std::function<GameSelected()>& SelectedProvider() { return engine::World::Get<ModeProvider>().provider; }
}  // namespace

void GameSaveHelper::SetGameSelectedProvider(std::function<GameSelected()> provider) {
    SelectedProvider() = std::move(provider);
}

GameSelected GameSaveHelper::CurrentGameSelected() {
    // An empty std::function tests false, and calling one would throw, so until a provider is
    // installed the stored mode answers instead.
    if (SelectedProvider()) return SelectedProvider()();
    return StoredModeOrDefault(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 2));
}

bool GameSaveHelper::SaveGame(GameState state) {
    GameLogic* logic = GameLogic::Current();
    if (!logic) return false;
    GameSaveData d;
    d.state = state;
    d.difficulty = logic->diffculty;
    d.gameSelected = CurrentGameSelected();
    d.isWin = logic->isWin;
    d.date = logic->date;
    d.type = logic->type;
    d.levelCode = logic->levelCode;
    // Without a score object, score and step stay 0 and the time stays an empty string.
    if (ShareData::gameScore) {
        d.score = ShareData::gameScore->GetScore();
        d.step = ShareData::gameScore->GetStep();
        d.time = std::to_string(ShareData::gameScore->GetTime());
    }
    d.randomCards = logic->GetRandomCardIds();
    if (ShareData::recordList) {
        d.records = ShareData::recordList->GetSaveData();
        d.redo = ShareData::recordList->redo;
    }
    // A null pile still gets an empty entry, because the corrections below use pile ids as indexes
    // into d.stacks; skipping one would shift the piles after it.
    for (Stack* s : ShareData::stacks) d.stacks.push_back(s ? s->GetSaveData() : std::vector<int>{});
    // Entries follow the order of ShareData::cards and are looked up by card Id below, so a card's
    // Id has to equal its place in that list.
    for (Card* c : ShareData::cards) d.cardState.push_back(c ? c->GetSaveState() : Card::INVISBLE);
    // A pause while a completed run flies to its foundation catches part of
    // it still on its pile; the flight ends with the whole run there, so the
    // save records it so (a part of a run on a foundation is never won).
    if (Game* game = ShareData::currentGame) {
        for (auto [card, foundation] : game->CardsOnTheWayToFoundations()) {
            if (!card->stack || card->stack->id < 0 || card->stack->id >= static_cast<int>(d.stacks.size())) continue;
            if (foundation->id < 0 || foundation->id >= static_cast<int>(d.stacks.size())) continue;
            // Removing the card before appending it keeps it in the save exactly once. For card 12
            // flying from pile 3 to foundation 9, {40, 12} on pile 3 becomes {40}, and 12 goes to
            // the end of pile 9.
            std::erase(d.stacks[card->stack->id], card->Id);
            d.stacks[foundation->id].push_back(card->Id);
            d.cardState[card->Id] = Card::FACED_UP;
        }
    }
    // A pause during a deal catches dealt cards before they are turned up;
    // the deal turns every tableau top up, so the save records them so.
    if (Game* game = ShareData::currentGame; game && !logic->isWin) {
        const int lastTableau = game->GetLastTableauId();
        for (int id = 0; id <= lastTableau && id < static_cast<int>(d.stacks.size()); ++id) {
            if (d.stacks[id].empty()) continue;
            int& face = d.cardState[d.stacks[id].back()];
            // Only FACED_DOWN is turned; a top card saved with another state, such as INVISBLE,
            // keeps it.
            if (face == Card::FACED_DOWN) face = Card::FACED_UP;
        }
    }
    return d.Save();
}

GameState GameSaveHelper::GetGameState() {
    int v = PlayerPrefsHelper::GetInt(PrefsKey::GameData_State, 0);
    // A stored number outside 0 to 3 reads as UnStart, so a value such as 7 never becomes a
    // GameState that no switch expects.
    return v >= 0 && v <= 3 ? static_cast<GameState>(v) : GameState::UnStart;
}

void GameSaveHelper::SetGameState(GameState state) {
    PlayerPrefsHelper::SaveInt(PrefsKey::GameData_State, static_cast<int>(state));
}

int GameSaveHelper::GetGameDifficulty() { return ShareData::GetGameDifficulty(); }

void GameSaveHelper::SetGameDifficulty() {
    PlayerPrefsHelper::SaveInt(PrefsKey::GameData_Difficulty, ShareData::GetSettingDifficulty());
}

GameSelected GameSaveHelper::SavedModeToResume() {
    if (GetGameState() != GameState::Playing) return GameSelected::Undefined;
    const int mode = PlayerPrefsHelper::GetInt(PrefsKey::GameData_GameSelected, 0);
    return IsPlayableMode(mode) ? static_cast<GameSelected>(mode) : GameSelected::Undefined;
}

std::optional<int> GameSaveHelper::StoredGameDifficulty() {
    // HasKey tells an absent key from a stored 0, which the default of GetInt could not.
    // RestoreGameDifficultyUnsaved relies on the difference: given none, it deletes the key again.
    if (!PlayerPrefsHelper::HasKey(PrefsKey::GameData_Difficulty)) return std::nullopt;
    return PlayerPrefsHelper::GetInt(PrefsKey::GameData_Difficulty, 0);
}

void GameSaveHelper::SetGameDifficultyUnsaved(int difficulty) {
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, difficulty);
}

void GameSaveHelper::RestoreGameDifficultyUnsaved(std::optional<int> difficulty) {
    if (difficulty) PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, *difficulty);
    else PlayerPrefsHelper::DeleteKey(PrefsKey::GameData_Difficulty);
}
