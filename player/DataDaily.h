// The daily challenge results: per month, the first winning score of each
// day (0 = not solved), and the number of crowns (days ever solved).
#pragma once

#include <array>
#include <map>
#include <string>

class DataDaily {
public:
    static constexpr int kMonthEntries = 31;
    using MonthRecord = std::array<int, kMonthEntries>;

    // The month the daily calendar shows; set by the calendar, not stored.
    int showingMonth = 0;
    int showingYear = 0;

    void Load();
    // Nothing to do: every change is written where it happens.
    void Save();

    // "Player_Daily_Month_2024_3"
    static std::string DailyMonthKey(int year, int month);

    // True when the month is cached or could be read from the store. A
    // stored text that is not a month record is logged once and the month
    // reads as unplayed (cached, true) without touching the stored text.
    bool CacheMonthData(int year, int month);
    // A record of 31 zeros, stored and cached; its durable commit is made in
    // the background (the calendar reads a new month in the frame that
    // shows it), finished before the store's next flush.
    void InitMonthData(int year, int month);

    // Reading a month that was never played creates its zero record. Day
    // numbers outside 1..31 answer false / 0 and change nothing.
    bool Solved(int year, int month, int day);
    int GetScore(int year, int month, int day);
    int GetCompleteCount(int year, int month);
    // The same read where the month is stored or cached; a month never
    // stored reads as unplayed and is left unstored.
    int StoredScore(int year, int month, int day);
    int StoredCompleteCount(int year, int month);
    // Records a solved day: the first solution of a day earns a crown; the
    // score replaces any earlier one. A solved day always keeps a score of at
    // least 1, since 0 means unsolved. Month record and crown count are
    // flushed together.
    void SetTodayScore(int year, int month, int day, int score);
    void IncreaseAndSaveAllTimeCrown();

    int TotalCrown() const { return totalCrown; }

    // Which medal the first solution of a day earns, from the number of days
    // of its month solved before it: 0 for the 10th day, 1 for the 20th, 2
    // for the last day of the month; -1 (a crown only) otherwise.
    static int MedalIndexFor(int completedBefore, int daysInMonth);

private:
    MonthRecord* EnsureMonth(int year, int month);

    int totalCrown = 0;
    std::map<std::string, MonthRecord> cachedScores;
};
