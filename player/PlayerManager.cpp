/*
 * Holds the player's records in one shared object, built and loaded from the store at the first
 * `Instance` call. Finished games go into the statistics and the winning streak, and the streak
 * decides when a harder mode is suggested. The first-play and first-completed flags and the daily
 * advertisement count are kept in memory and stored at each update. The advertisement count is
 * tied to a key made from the date, so it starts over with each new day.
 */
#include "player/PlayerManager.h"

#include <climits>
#include <memory>

#include "engine/core/Log.h"
#include "player/PlayerClock.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/ThemeStyle.h"
#include "engine/core/World.h"

namespace {
std::string TodayAdTimesKey() {
    LocalDateTime now = PlayerClock::Now();
    return PrefsKey::OneDayAdTimesKey(now.year, now.month, now.day);
}
}  // namespace

// The provider asks `Instance` again at each call instead of holding a reference, so it cannot
// outlive the object it reads.
PlayerManager& PlayerManager::Instance() {
    if (auto* p = engine::World::Find<PlayerManager>()) return *p;
    PlayerManager& built = engine::World::Put(std::unique_ptr<PlayerManager>(new PlayerManager()));
    // The table reads the face style of the current theme when it creates cards.
    ThemeStyle::SetProvider([] { return PlayerManager::Instance().GetThemeList().GetCardStyle(); });
    return built;
}

bool PlayerManager::HasInstance() { return engine::World::Has<PlayerManager>(); }

void PlayerManager::ResetInstance() {
    engine::World::Drop<PlayerManager>();
    // With the provider left in place, the next request for a card style would build a new manager
    // through `Instance`.
    ThemeStyle::SetProvider(nullptr);
}

PlayerManager::PlayerManager() {
    oneDayAdTimesKey = TodayAdTimesKey();
    oneDayAdTimes = PlayerPrefsHelper::GetInt(oneDayAdTimesKey, 0);
    // A store without these entries describes a new player: first play still ahead (1), nothing
    // completed yet (0).
    isFirstPlay = PlayerPrefsHelper::GetInt(PrefsKey::Player_IsFirstPlay, 1);
    isFirstCompleted = PlayerPrefsHelper::GetInt(PrefsKey::Player_IsFirstCompleted, 0);
    statistics.Load();
    daily.Load();
    gameScore.Load();
    // Comes after `statistics.Load()`, because the total of wins decides which win-locked themes
    // open.
    themeList.Load(statistics.GetTotalWin());
    engine::Log::Debug("PlayerManager OnSingletonInit");
}

// Rereads the advertisement count, the first-play flag, the statistics, the daily records and the
// score. The themes, the first-completed flag and the streak stay as they are in memory.
void PlayerManager::ReloadProgress() {
    oneDayAdTimesKey = TodayAdTimesKey();
    oneDayAdTimes = PlayerPrefsHelper::GetInt(oneDayAdTimesKey, 0);
    isFirstPlay = PlayerPrefsHelper::GetInt(PrefsKey::Player_IsFirstPlay, 1);
    statistics.Load();
    daily.Load();
    gameScore.Load();
}

int PlayerManager::GetSuitStatisticsBestScore(int difficulty) const {
    return statistics.GetSuitStatisticsBestScore(difficulty);
}

int PlayerManager::GetSuitStatisticsWin(int difficulty) const { return statistics.GetSuitStatisticsWin(difficulty); }

// The flag alone is not enough: statistics with a `GetPlayTime` of 2 or more also end the first
// play.
bool PlayerManager::IsFirstPlay() const { return isFirstPlay == 1 && statistics.GetPlayTime() < 2; }

void PlayerManager::UpdateFirstPlay(int /*difficulty*/) {
    isFirstPlay = 0;
    PlayerPrefsHelper::SaveInt(PrefsKey::Player_IsFirstPlay, isFirstPlay);
}

bool PlayerManager::IsFirstCompleted() const { return isFirstCompleted == 1; }

void PlayerManager::UpdateFirstComplete(int /*difficulty*/) {
    isFirstCompleted = 1;
    PlayerPrefsHelper::SaveInt(PrefsKey::Player_IsFirstCompleted, isFirstCompleted);
}

int PlayerManager::PlayTime() const { return statistics.GetPlayTime(); }

void PlayerManager::UpdateStatistics(GameSelected gameSelected, int difficulty, bool completed, int steps, int score,
                                     int time) {
    // A `Nomal` game leaves the streak and its mode untouched but still counts in the statistics.
    if (gameSelected != GameSelected::Nomal) {
        if (gameSelected != currentPlay) {
            currentPlay = gameSelected;
            winningStreak = 0;
        }
        // The streak belongs to one mode: two wins in `Simple` make 2, a win in `Medium` then
        // starts over at 1, and a game not completed sets 0.
        winningStreak = completed ? winningStreak + 1 : 0;
    }
    statistics.UpdateStatistics(difficulty, completed, steps, score, time);
}

int PlayerManager::GetOneDayAdTimes() {
    std::string key = TodayAdTimesKey();
    // The count is read from the store again only when the date has changed; a day without an
    // entry starts at 0.
    if (key != oneDayAdTimesKey) {
        oneDayAdTimesKey = std::move(key);
        oneDayAdTimes = PlayerPrefsHelper::GetInt(oneDayAdTimesKey, 0);
    }
    return oneDayAdTimes;
}

void PlayerManager::UpdateOneDayAdTimes() {
    GetOneDayAdTimes();  // a new day counts from that day's value
    if (oneDayAdTimes < INT_MAX) ++oneDayAdTimes;  // a stored count can be at the limit
    // Saves under the key the call above settled on, so count and key belong to the same day even
    // if midnight passes in between.
    PlayerPrefsHelper::SaveInt(oneDayAdTimesKey, oneDayAdTimes);
}

std::string PlayerManager::GetOneDayAdTimesKey() const { return TodayAdTimesKey(); }

// True from the 2nd win in a row in `Simple`, the 3rd in `Medium` and the 5th in `Expert`. Asking
// does not reset the streak, so it stays true until the streak breaks or the mode changes.
bool PlayerManager::NextLevelGameGuide() const {
    switch (currentPlay) {
        case GameSelected::Simple: return winningStreak >= 2;
        case GameSelected::Medium: return winningStreak >= 3;
        case GameSelected::Expert: return winningStreak >= 5;
        default: return false;
    }
}

// Covers the same three modes as `NextLevelGameGuide`, so whenever that answers true there is a
// real mode to offer; keep the two switches in step.
GameSelected PlayerManager::NextGameSelected() const {
    switch (currentPlay) {
        case GameSelected::Simple: return GameSelected::Medium;
        case GameSelected::Medium: return GameSelected::Expert;
        case GameSelected::Expert: return GameSelected::Master;
        default: return GameSelected::Undefined;
    }
}
