// The running game with its screens, for the screens of progress: winning a
// deal at once (the developer's win switch and one stock deal, so the real
// win path runs), and preparing daily results in the store.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/store/PlayerPrefs.h"
#include "player/DataDaily.h"
#include "player/MsgType.h"
#include "player/PrefsKey.h"
#include "rules/Stack.h"
#include "support/ViewsFixture.h"

namespace views_test {

// Days from..to of a month, without `except`.
inline std::vector<int> Days(int from, int to, int except = 0) {
    std::vector<int> v;
    for (int d = from; d <= to; ++d)
        if (d != except) v.push_back(d);
    return v;
}

class ProgressApp : public ViewsApp {
protected:
    // The store holds these days of the month as solved (score 1000 each),
    // and as many crowns in all.
    void PrepareMonth(int year, int month, const std::vector<int>& days, int extraCrowns = 0) {
        std::vector<int> record(DataDaily::kMonthEntries, 0);
        for (int d : days) record[d - 1] = 1000;
        engine::PlayerPrefs::SetString(DataDaily::DailyMonthKey(year, month), nlohmann::json(record).dump());
        engine::PlayerPrefs::SetInt(PrefsKey::Player_Daily_TotoalCrown, static_cast<int>(days.size()) + extraCrowns);
        engine::PlayerPrefs::Save();
    }
    // The stored statistics give this total of won games (one-suit Spider).
    void PrepareWins(int wins) {
        nlohmann::ordered_json s = {{"difficulty", 1}, {"gamePlayed", wins}, {"gameWin", wins}, {"winningStreak", 0},
                                    {"lastGameResult", true}, {"bestSteps", 100}, {"bestScore", 900},
                                    {"bestTime", 100}, {"totalScore", 900 * wins}};
        engine::PlayerPrefs::SetString(PrefsKey::Player_Statistics, nlohmann::ordered_json{{"1", s}}.dump());
        engine::PlayerPrefs::Save();
    }
    void PressStock() {
        Game* g = ShareData::currentGame;
        ASSERT_TRUE(g && g->HasMainStacks());
        const auto& ids = g->GetMainStackIDs();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (!ShareData::stacks[*it]->IsEmpty()) {
                ClickAt(engine::ScreenRectOf(*ShareData::stacks[*it]).Center());
                return;
            }
        FAIL() << "the stock is empty";
    }
    // Wins the deal on the table through the win test of the next move.
    void WinNow() {
        const bool was = SettingManager::IsDeveloperMode();
        const int setting = SettingManager::Instance().GetDeveloperWin();
        SettingManager::SetDeveloperMode(true);
        SettingManager::Instance().SetDeveloperWin(0);
        PressStock();
        Quiet();
        SettingManager::SetDeveloperMode(was);
        SettingManager::Instance().SetDeveloperWin(setting);
    }
    void PlayDaily(int year, int month, int day) {
        EventManager::Instance().PostMessageData(MsgType::UI_Menu_DailyGame, engine::DateTime::Date(year, month, day));
        Quiet();
    }
    bool Shown(const std::string& view) const { return ::UIManager::Instance().IsShown(view); }
};

}  // namespace views_test
