// The games won today, kept under Player_GameToday as a JSON array holding
// only the entries of the day it was written, highest score first.
#pragma once

#include <string>
#include <vector>

#include "player/DataScore.h"

class DataGameScore {
public:
    // Reads the stored list; missing gives an empty list, a damaged text an
    // empty list (or its readable entries) and one error line, and the text
    // stays in the store until the next save.
    void Load();
    // Stores today's entries, highest score first, when there are any. Not
    // flushed: they reach the disk with the store's next flush.
    void Save();
    // Appends a game won today and saves.
    void UpdateScore(int score, int time, int step, int difficulty);
    // Today's entries, highest score first (equal scores in the order won).
    std::vector<DataScore> GetTodayGameScores() const;
    // Today's best score at the difficulty, 0 when there is none.
    int GetTodayBestScore(int difficulty) const;
    // Today's local date as "yyyy-M-d".
    static std::string TodayKey();

    // Everything held, earlier days included, in the order added.
    const std::vector<DataScore>& GetGameResultList() const { return gameResultList; }

private:
    std::vector<DataScore> gameResultList;
};
