/*
 * Keeps one record per difficulty in a map, plus a separate count of games started, and mirrors
 * both to the store. Loading builds a complete map from whatever can be read and fills gaps with
 * fresh records. A finished game updates its record in place and saves everything, while a started
 * game writes only the count. Additions to the counters stop at the integer limits, since stored
 * values may already be there.
 */
#include "player/DataStatistics.h"

#include <climits>

#include "engine/core/Log.h"
#include "player/PlayerJson.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

namespace {
// The difficulty is held inside the record as well as being its map key, and the two must agree.
SuitStatistics FreshRecord(int difficulty) {
    SuitStatistics s;
    s.difficulty = difficulty;
    return s;
}

// Adds in a wider type because overflowing a signed int is undefined; INT_MAX plus 1 stays
// INT_MAX.
int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
}  // namespace

std::map<int, SuitStatistics> DataStatistics::DefaultStatistics() {
    std::map<int, SuitStatistics> dict;
    for (int d : kDefaultDifficulties) dict.emplace(d, FreshRecord(d));
    return dict;
}

void DataStatistics::Load() {
    // Must come before the Reset calls below: Reset saves this count too, and would overwrite the
    // stored one with the member's old value.
    playTime = PlayerPrefsHelper::GetInt(PrefsKey::Player_PlayTime, 0);

    const std::string text = PlayerPrefsHelper::GetString(PrefsKey::Player_Statistics, "");
    if (text.empty()) {
        Reset();
        return;
    }
    std::optional<nlohmann::json> parsed = PlayerJson::Parse(text);
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error("DataStatistics: ", PrefsKey::Player_Statistics, " is not a statistics map; using defaults");
        // Sets the defaults without Reset, which would save and so replace the damaged text.
        statisticsDict = DefaultStatistics();
        return;
    }
    if (parsed->empty()) {
        Reset();
        return;
    }

    // Filled apart from the member, which is replaced only once the set is complete.
    std::map<int, SuitStatistics> dict;
    int rejected = 0;
    for (const auto& [key, value] : parsed->items()) {
        std::optional<int> difficulty = PlayerJson::IntFromText(key);
        // Both parts are read before the test, so an entry with a bad name and a bad value counts
        // as one rejection.
        std::optional<SuitStatistics> record = SuitStatistics::FromJson(value);
        if (!difficulty || !record) {
            ++rejected;
            continue;
        }
        record->difficulty = *difficulty;  // the member name decides which record this is
        dict[*difficulty] = *record;
    }
    if (rejected > 0)
        engine::Log::Error("DataStatistics: ", rejected, " unreadable entr", rejected == 1 ? "y" : "ies", " in ",
                           PrefsKey::Player_Statistics, "; using fresh records for them");
    // Adds only what is missing and leaves records that were read untouched. A text holding 1 and
    // 7 ends up with 1, 2, 4, 7, 10 and 11.
    for (int d : kDefaultDifficulties) dict.try_emplace(d, FreshRecord(d));
    statisticsDict = std::move(dict);
}

std::string DataStatistics::ToJsonText() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // The ordered JSON type keeps the map's numeric order, so 2 comes before 10; sorting by text
    // would reverse them.
    for (const auto& [difficulty, record] : statisticsDict) j[std::to_string(difficulty)] = record.ToJson();
    return j.dump();
}

void DataStatistics::Save() {
    PlayerPrefsHelper::SaveInt(PrefsKey::Player_PlayTime, playTime);
    std::string text = ToJsonText();
    if (!text.empty()) PlayerPrefsHelper::SaveString(PrefsKey::Player_Statistics, text);
}

void DataStatistics::Reset() {
    statisticsDict = DefaultStatistics();
    Save();
}

// The pointer leads into the map, so don't keep it across Load or Reset, which replace the
// records.
const SuitStatistics* DataStatistics::GetSuitStatistics(int difficulty) const {
    auto it = statisticsDict.find(difficulty);
    return it == statisticsDict.end() ? nullptr : &it->second;
}

int DataStatistics::GetSuitStatisticsBestScore(int difficulty) const {
    const SuitStatistics* s = GetSuitStatistics(difficulty);
    return s ? s->bestScore : 0;
}

int DataStatistics::GetSuitStatisticsWin(int difficulty) const {
    const SuitStatistics* s = GetSuitStatistics(difficulty);
    return s ? s->gameWin : 0;
}

int DataStatistics::GetTotalWin() const {
    int total = 0;
    for (const auto& entry : statisticsDict) total = SaturatingAdd(total, entry.second.gameWin);
    return total;
}

void DataStatistics::UpdatePlayTime() {
    playTime = SaturatingAdd(playTime, 1);
    PlayerPrefsHelper::SaveInt(PrefsKey::Player_PlayTime, playTime);
}

void DataStatistics::UpdateStatistics(int difficulty, bool completed, int steps, int score, int time) {
    auto it = statisticsDict.find(difficulty);
    if (it == statisticsDict.end()) {
        engine::Log::Error("DataStatistics: no statistics for difficulty ", difficulty, "; game not recorded");
        return;
    }
    SuitStatistics& s = it->second;
    s.gamePlayed = SaturatingAdd(s.gamePlayed, 1);
    if (completed) {
        s.gameWin = SaturatingAdd(s.gameWin, 1);
        // Uses the previous game's result, so it must run before lastGameResult is set below. A
        // win after a win takes a streak of 3 to 4; a win after a loss starts again at 1.
        s.winningStreak = s.lastGameResult ? SaturatingAdd(s.winningStreak, 1) : 1;
    } else {
        s.winningStreak = 0;
    }
    s.lastGameResult = completed;
    // Zero means no best yet, so it gives way to any value but never replaces one: 140, then 120,
    // then 0 leaves 120. The best time below follows the same rule.
    if (s.bestSteps == 0 || (steps != 0 && steps < s.bestSteps)) s.bestSteps = steps;
    if (s.bestScore == 0 || score > s.bestScore) s.bestScore = score;
    if (s.bestTime == 0 || (time != 0 && time < s.bestTime)) s.bestTime = time;
    s.totalScore = SaturatingAdd(s.totalScore, score);
    Save();
}
