/*
 * Holds won games in the order they were added and derives today's ranking from them on demand.
 * GetTodayGameScores filters and sorts a copy, and both saving and the best-score lookup build on
 * it. Earlier days thus stay in memory after a load but drop out of the stored text at the next
 * save that has a game of today.
 */
#include "player/DataGameScore.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "player/PlayerClock.h"
#include "player/PlayerJson.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

void DataGameScore::Load() {
    // Cleared first, so each early return below leaves an empty list rather than the previous one.
    gameResultList.clear();
    const std::string text = PlayerPrefsHelper::GetString(PrefsKey::Player_GameToday, "");
    if (text.empty()) return;
    std::optional<nlohmann::json> parsed = PlayerJson::Parse(text);
    if (!parsed || !parsed->is_array()) {
        engine::Log::Error("DataGameScore: ", PrefsKey::Player_GameToday, " is not a list of scores; starting empty");
        return;
    }
    int rejected = 0;
    gameResultList = PlayerJson::ReadList<DataScore>(*parsed, rejected);
    if (rejected > 0)
        engine::Log::Error("DataGameScore: ", rejected, " unreadable entr", rejected == 1 ? "y" : "ies", " in ",
                           PrefsKey::Player_GameToday, " skipped");
}

std::string DataGameScore::TodayKey() { return PlayerClock::TodayKey(); }

std::vector<DataScore> DataGameScore::GetTodayGameScores() const {
    // Taken once, so all entries are compared with the same day even if midnight passes meanwhile.
    const std::string today = TodayKey();
    std::vector<DataScore> list;
    std::copy_if(gameResultList.begin(), gameResultList.end(), std::back_inserter(list),
                 [&](const DataScore& s) { return s.day == today; });
    std::stable_sort(list.begin(), list.end(),
                     [](const DataScore& a, const DataScore& b) { return a.score > b.score; });
    return list;
}

void DataGameScore::Save() {
    std::vector<DataScore> today = GetTodayGameScores();
    // With no win today the stored text is left alone, even when it holds an earlier day's games.
    if (today.empty()) return;
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const DataScore& s : today) j.push_back(s.ToJson());
    PlayerPrefsHelper::SetString(PrefsKey::Player_GameToday, j.dump());
}

void DataGameScore::UpdateScore(int score, int time, int step, int difficulty) {
    DataScore s;
    s.score = score;
    s.step = step;
    s.time = time;
    s.day = TodayKey();
    s.difficulty = difficulty;
    gameResultList.push_back(std::move(s));
    Save();
}

// The list is sorted from the highest score, so the first match is the best. With 900 at
// difficulty 1 and 700 and 500 at difficulty 2, asking for 2 gives 700.
int DataGameScore::GetTodayBestScore(int difficulty) const {
    for (const DataScore& s : GetTodayGameScores())
        if (s.difficulty == difficulty) return s.score;
    return 0;
}
