// The statistics per difficulty and the count of games started, kept under
// Player_Statistics and Player_PlayTime.
#pragma once

#include <array>
#include <map>
#include <string>

#include "player/SuitStatistics.h"

class DataStatistics {
public:
    static constexpr std::array<int, 5> kDefaultDifficulties = {1, 2, 4, 10, 11};

    // Reads both values. A missing, empty or entry-less statistics text is
    // replaced by the default set and saved; a damaged one reads as the
    // default set (its readable entries kept), logs one error and is left in
    // the store until the next save.
    void Load();
    // Stores the count of games started and the statistics text, flushed.
    void Save();
    // The default set, saved; the count of games started does not change.
    void Reset();
    // A zeroed record for each default difficulty.
    static std::map<int, SuitStatistics> DefaultStatistics();

    const std::map<int, SuitStatistics>& GetSuitStatistics() const { return statisticsDict; }
    // The record of one difficulty, or nullptr when there is none.
    const SuitStatistics* GetSuitStatistics(int difficulty) const;
    int GetSuitStatisticsBestScore(int difficulty) const;
    int GetSuitStatisticsWin(int difficulty) const;
    int GetTotalWin() const;

    // One more game started; the count is written at once (flushed).
    void UpdatePlayTime();
    int GetPlayTime() const { return playTime; }

    // Records one finished game and saves. A difficulty that has no record
    // is refused with an error line.
    void UpdateStatistics(int difficulty, bool completed, int steps, int score, int time);

    // The compact text stored under Player_Statistics.
    std::string ToJsonText() const;

private:
    int playTime = 0;
    std::map<int, SuitStatistics> statisticsDict;
};
