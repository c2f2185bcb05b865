// The saved game in the preference store: the whole table, the deal order,
// the undo history, score, steps, time, level code, type and date.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "flow/GameType.h"
#include "player/GameSelected.h"
#include "rules/RecordList.h"
#include "flow/GameState.h"

class GameSaveData {
public:
    static constexpr const char* Tag = "[GameSaveData] ";

    // Written with the snapshot so that a save is one commit; read on their
    // own by the game flow.
    GameState state = GameState::Playing;
    int difficulty = 0;
    GameSelected gameSelected = GameSelected::Undefined;
    bool isWin = false;
    int score = 0;
    int step = 0;
    std::string time;
    int levelCode = 0;
    std::optional<engine::DateTime> date;  // empty when the key was missing
    GameType type = GameType::Normal;
    std::vector<std::vector<int>> stacks;
    std::vector<int> cardState;
    std::vector<int> randomCards;
    std::vector<RecordSaveData> records;
    std::vector<RedoSaveData> redo;  // what can be redone, newest last

    // Writes every key, the state and the difficulty included, in one flush:
    // a kill leaves all of them or none. Writes nothing (false) when the
    // table, faces or deal order are empty.
    bool Save() const;
    // False when any of the three table texts is missing, empty or unreadable.
    bool LoadFromPrefs();
    static std::optional<GameSaveData> Load();

    static std::string StacksToJson(const std::vector<std::vector<int>>& stacks);
    static std::string IntsToJson(const std::vector<int>& values);
    static std::string RecordsToJson(const std::vector<RecordSaveData>& records);
    static std::string RedoToJson(const std::vector<RedoSaveData>& redo);
    // None when the text is not a redo list.
    static std::optional<std::vector<RedoSaveData>> RedoFromJson(const std::string& text);
};
