/*
 * Keeps each month's daily scores in a map under the same key text as the store, and counts crowns
 * separately. Loading reads just the crown count; a month is parsed on first use and then answered
 * from the map. Score reads and recording go through EnsureMonth, which creates an absent month,
 * while the Stored reads stop at CacheMonthData and create nothing. Recording a score changes the
 * cached record first, then writes the whole month from it.
 */
#include "player/DataDaily.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "player/PlayerJson.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

namespace {
// Guards the index day - 1. The bound is the array size, not the calendar, so day 31 passes in a
// 30-day month as well.
bool ValidDay(int day) { return day >= 1 && day <= DataDaily::kMonthEntries; }

int CountSolved(const DataDaily::MonthRecord& record) {
    return static_cast<int>(std::count_if(record.begin(), record.end(), [](int s) { return s > 0; }));
}

// Writes all 31 entries, zeros included, so the length check in CacheMonthData accepts the text
// when it is read back.
std::string ToJsonText(const DataDaily::MonthRecord& record) {
    nlohmann::json j = nlohmann::json::array();
    for (int score : record) j.push_back(score);
    return j.dump();
}
}  // namespace

void DataDaily::Load() {
    totalCrown = PlayerPrefsHelper::GetInt(PrefsKey::Player_Daily_TotoalCrown, 0);
    showingMonth = 0;
    showingYear = 0;
}

void DataDaily::Save() {}

std::string DataDaily::DailyMonthKey(int year, int month) { return PrefsKey::DailyMonthKey(year, month); }

bool DataDaily::CacheMonthData(int year, int month) {
    const std::string key = DailyMonthKey(year, month);
    // The store is read at most until the month is cached; later changes to the stored text are
    // not seen here.
    if (cachedScores.count(key)) return true;
    const std::string text = PlayerPrefsHelper::GetString(key, "");
    if (text.empty()) return false;

    // Starts as zeros, so days absent from a short array read as unplayed.
    MonthRecord record{};
    std::optional<nlohmann::json> parsed = PlayerJson::Parse(text);
    bool readable = parsed && parsed->is_array();
    if (readable) {
        // Runs past the 31st element on purpose: extra integers are checked and dropped, but a
        // single value that is not an integer, wherever it stands, makes the whole month
        // unreadable.
        for (size_t i = 0; i < parsed->size() && readable; ++i) {
            int score = 0;
            readable = PlayerJson::AsInt((*parsed)[i], score);
            if (readable && i < record.size()) record[i] = score;
        }
    }
    if (!readable) {
        engine::Log::Error("DataDaily: ", key, " is not a month record; the month reads as unplayed");
        // Days before the bad element were already copied; if the sixth fails, the first five must
        // be cleared again.
        record.fill(0);
    } else if (parsed->size() != record.size()) {
        // A wrong length is logged but the values are kept: [5, 0, 7] gives day 1 a 5, day 3 a 7
        // and zeros elsewhere.
        engine::Log::Error("DataDaily: ", key, " holds ", parsed->size(), " days instead of ", kMonthEntries);
    }
    cachedScores[key] = record;
    return true;
}

// Replaces whatever the key holds, so EnsureMonth calls it only after CacheMonthData found no
// text.
void DataDaily::InitMonthData(int year, int month) {
    const std::string key = DailyMonthKey(year, month);
    MonthRecord record{};
    PlayerPrefsHelper::SaveStringInBackground(key, ToJsonText(record));
    cachedScores[key] = record;
}

// The pointer leads into the map itself, so writing through it changes the cache. Map entries stay
// in place when other months are added.
DataDaily::MonthRecord* DataDaily::EnsureMonth(int year, int month) {
    if (!CacheMonthData(year, month)) InitMonthData(year, month);
    return &cachedScores[DailyMonthKey(year, month)];
}

bool DataDaily::Solved(int year, int month, int day) { return GetScore(year, month, day) != 0; }

int DataDaily::GetScore(int year, int month, int day) {
    if (!ValidDay(day)) return 0;
    return (*EnsureMonth(year, month))[day - 1];
}

int DataDaily::GetCompleteCount(int year, int month) { return CountSolved(*EnsureMonth(year, month)); }

int DataDaily::StoredScore(int year, int month, int day) {
    // The day is checked first, so a bad one causes no store read. The lookup below runs only once
    // the month is cached; otherwise operator[] would insert an empty month.
    if (!ValidDay(day) || !CacheMonthData(year, month)) return 0;
    return cachedScores[DailyMonthKey(year, month)][day - 1];
}

int DataDaily::StoredCompleteCount(int year, int month) {
    return CacheMonthData(year, month) ? CountSolved(cachedScores[DailyMonthKey(year, month)]) : 0;
}

void DataDaily::SetTodayScore(int year, int month, int day, int score) {
    if (!ValidDay(day)) {
        engine::Log::Error("DataDaily: day ", day, " of ", year, "-", month, " does not exist; not recorded");
        return;
    }
    MonthRecord& record = *EnsureMonth(year, month);
    // Must be read before the next line, which makes the entry at least 1.
    const bool firstSolution = record[day - 1] == 0;
    // A score of 0 or -20 is kept as 1.
    record[day - 1] = std::max(score, 1);
    // Set before either branch below, so that the flush there includes the month.
    PlayerPrefsHelper::SetString(DailyMonthKey(year, month), ToJsonText(record));
    if (firstSolution)
        IncreaseAndSaveAllTimeCrown();  // flushes the month record with the crown
    else
        PlayerPrefsHelper::Save();
}

void DataDaily::IncreaseAndSaveAllTimeCrown() {
    if (totalCrown < INT_MAX) ++totalCrown;  // a stored count can be at the limit
    PlayerPrefsHelper::SaveInt(PrefsKey::Player_Daily_TotoalCrown, totalCrown);
}

// Takes the count from before the new day is recorded: 9 earns medal 0, and 29 in a 30-day month
// earns medal 2. A count taken after SetTodayScore would be one too high.
int DataDaily::MedalIndexFor(int completedBefore, int daysInMonth) {
    if (completedBefore == 9) return 0;
    if (completedBefore == 19) return 1;
    if (completedBefore + 1 == daysInMonth) return 2;
    return -1;
}
