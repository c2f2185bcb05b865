// The player's profile: statistics per difficulty, today's scores, the daily
// results and the themes, the first-play and first-win flags, and the count
// of rewarded advertisements watched today to unlock themes. Created on
// first use, which loads everything.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "player/DataDaily.h"
#include "player/DataGameScore.h"
#include "player/DataStatistics.h"
#include "player/DataThemeList.h"
#include "player/GameSelected.h"

class PlayerManager {
public:
    static PlayerManager& Instance();
    static bool HasInstance();
    // Drops the profile (tests); the next use loads it again from the store.
    static void ResetInstance();
    static constexpr engine::World::Place kWorldPlace{"PlayerManager", engine::World::Floor::Player,
                                                      engine::World::Kind::Game, 1};

    // Reads again what the store holds now for the records of play
    // (statistics, today's scores, crowns, first play, today's video
    // count), after their keys were cleared; themes stay as they are.
    void ReloadProgress();

    DataStatistics& GetStatistics() { return statistics; }
    DataGameScore& GetGameScore() { return gameScore; }
    DataDaily& GetDaily() { return daily; }
    DataThemeList& GetThemeList() { return themeList; }

    int GetSuitStatisticsBestScore(int difficulty) const;
    int GetSuitStatisticsWin(int difficulty) const;

    // True until the first normal game has been dealt, while fewer than two
    // games have been started.
    bool IsFirstPlay() const;
    void UpdateFirstPlay(int difficulty);  // the difficulty is not used
    bool IsFirstCompleted() const;
    void UpdateFirstComplete(int difficulty);  // the difficulty is not used
    // The number of games started since installation.
    int PlayTime() const;

    // Records one finished game: the mode's wins in a row (not for `Nomal`)
    // and the difficulty's statistics (saved).
    void UpdateStatistics(GameSelected gameSelected, int difficulty, bool completed, int steps, int score, int time);

    // Rewarded advertisements watched today; a new day starts again from
    // that day's stored count.
    int GetOneDayAdTimes();
    // One more, stored under today's key (flushed).
    void UpdateOneDayAdTimes();
    // "Player_OneDayAdTimes2024-3-5" for today.
    std::string GetOneDayAdTimesKey() const;

    bool NextLevelGameGuide() const;
    GameSelected NextGameSelected() const;

    GameSelected CurrentPlay() const { return currentPlay; }
    int WinningStreak() const { return winningStreak; }

    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

private:
    PlayerManager();

    int oneDayAdTimes = 0;
    std::string oneDayAdTimesKey;  // the day the counter belongs to
    int isFirstPlay = 1;
    int isFirstCompleted = 0;
    GameSelected currentPlay = GameSelected::Undefined;
    int winningStreak = 0;
    DataStatistics statistics;
    DataDaily daily;
    DataGameScore gameScore;
    DataThemeList themeList;
};
