// The life of one game on the table: which deal, which mode and difficulty,
// the state, the win, and the steps that start, restart, resume, end and
// save it. The rules stay with the installed variant.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "flow/GameState.h"
#include "flow/GameType.h"
#include "rules/Card.h"
#include "rules/GameLogicState.h"

class Game;
class GameSaveData;

class GameLogic : public GameLogicState {
public:
    // The logic registered on the table, or none.
    static GameLogic* Current();

    void NewGame(GameType gameType, engine::DateTime gameDate);
    void ReplayGame();
    void Redeal();
    void Reset();
    void TestIfWon();
    void Save();
    void LoadLatelyGame();
    bool Load();

    GameState GetGameState() const { return state; }
    void SetGameState(GameState newState);
    bool IsGamePlayStete() const { return state == GameState::Started || state == GameState::Playing; }
    bool IsWin() const { return isWin; }
    void SetWin(bool win) { isWin = win; }
    GameType GetGameType() const { return type; }
    engine::DateTime GetDateTime() const { return date; }
    int GetLevelCode() const { return levelCode; }
    bool IsGuideLevel() const { return levelCode == GUIDE_LEVEL_CODE; }
    int GetDiffculty() const { return diffculty; }

    std::vector<int> GetRandomCardIds() const;
    static std::vector<Card::Data> GetCardDatas(const std::vector<int>& cardIds);
    static void Randomize(std::vector<Card::Data>& cards);
    void ShowInterstitial(std::function<void()> callback);

    struct FirstLevel {
        int id;
        int code;
        const char* cards;
    };
    static std::optional<FirstLevel> GetFirstLevel(int diff);
    static FirstLevel GetFirstSimpleLevel();
    static FirstLevel GetFirstMediumLevel();
    static FirstLevel GetFirstExpertLevel();

    // Seeds the shuffle (tests); without a seed it is seeded from the clock.
    static void SetRandomSeed(std::optional<std::uint64_t> seed);

    std::vector<Card::Data> randoms;
    int diffculty = 1;
    int levelCode = 0;
    GameState state = GameState::UnStart;
    GameType type = GameType::Normal;
    engine::DateTime date;

private:
    static Game* Variant();
    // A saved game that would leave the table unplayable; logs why.
    bool IsUsable(const GameSaveData& save) const;
};

// Parses "a,b,c" into ids; none when any piece is not a decimal integer.
std::optional<std::vector<int>> ParseCardIds(const std::string& text);
