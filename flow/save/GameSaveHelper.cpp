#include "flow/save/GameSaveHelper.h"

#include "flow/GameLogic.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/GameScore.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {
std::function<GameSelected()>& SelectedProvider() {
    static std::function<GameSelected()> p;
    return p;
}
}  // namespace

void GameSaveHelper::SetGameSelectedProvider(std::function<GameSelected()> provider) {
    SelectedProvider() = std::move(provider);
}

void GameSaveHelper::SaveGame() {
    GameLogic* logic = GameLogic::Current();
    if (!logic) return;
    GameSaveData d;
    int stored = PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 2);
    d.gameSelected = SelectedProvider() ? SelectedProvider()() : static_cast<GameSelected>(stored);
    d.isWin = logic->isWin;
    d.date = logic->date;
    d.type = logic->type;
    d.levelCode = logic->levelCode;
    if (ShareData::gameScore) {
        d.score = ShareData::gameScore->GetScore();
        d.step = ShareData::gameScore->GetStep();
        d.time = std::to_string(ShareData::gameScore->GetTime());
    }
    d.randomCards = logic->GetRandomCardIds();
    if (ShareData::recordList) d.records = ShareData::recordList->GetSaveData();
    for (Stack* s : ShareData::stacks) d.stacks.push_back(s ? s->GetSaveData() : std::vector<int>{});
    for (Card* c : ShareData::cards) d.cardState.push_back(c ? c->GetSaveState() : Card::INVISBLE);
    d.Save();
}

GameState GameSaveHelper::GetGameState() {
    int v = PlayerPrefsHelper::GetInt(PrefsKey::GameData_State, 0);
    return v >= 0 && v <= 3 ? static_cast<GameState>(v) : GameState::UnStart;
}

void GameSaveHelper::SetGameState(GameState state) {
    PlayerPrefsHelper::SaveInt(PrefsKey::GameData_State, static_cast<int>(state));
}

int GameSaveHelper::GetGameDifficulty() { return ShareData::GetGameDifficulty(); }

void GameSaveHelper::SetGameDifficulty() {
    PlayerPrefsHelper::SaveInt(PrefsKey::GameData_Difficulty, ShareData::GetSettingDifficulty());
}
