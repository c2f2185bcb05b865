// The player's profile: what it loads at creation, first play and first
// win, the games-started count, wins in a row per mode with the next-mode
// guidance, and the daily counter of rewarded advertisements.
#include <gtest/gtest.h>

#include "support/PlayerDataFixture.h"

using namespace player_testing;

class PlayerManagerTest : public PlayerDataTest {};

TEST_F(PlayerManagerTest, CreationLoadsEveryRecordAndOpensThemesByTheTotalOfWins) {
    // The records are stored before the first call of Instance, since the manager reads them at
    // creation. Values written afterwards would not be in what it loaded.
    PlayerPrefsHelper::SetString(
        PrefsKey::Player_Statistics,
        R"({"1":{"difficulty":1,"gamePlayed":4,"gameWin":4,"winningStreak":4,"lastGameResult":true,"bestSteps":100,"bestScore":900,"bestTime":200,"totalScore":3000},)"
        R"("10":{"difficulty":10,"gamePlayed":7,"gameWin":6,"winningStreak":1,"lastGameResult":true,"bestSteps":60,"bestScore":500,"bestTime":90,"totalScore":2400}})");
    PlayerPrefsHelper::SetInt(PrefsKey::Player_Daily_TotoalCrown, 3);
    PlayerPrefsHelper::SetString(PrefsKey::Player_GameToday,
                                 R"([{"score":640,"step":80,"time":100,"day":"2024-3-5","difficulty":10}])");
    PlayerPrefsHelper::SetInt(PrefsKey::Player_PlayTime, 12);
    // Theme 5 of the packaged list opens at 10 wins, theme 7 at 25.
    PlayerManager& player = PlayerManager::Instance();
    EXPECT_EQ(player.PlayTime(), 12);
    EXPECT_EQ(player.GetSuitStatisticsWin(10), 6);
    EXPECT_EQ(player.GetSuitStatisticsBestScore(1), 900);
    // The total runs over the suit records: 4 wins under key 1 and 6 under key 10 make 10. That
    // meets theme 5 exactly and falls short of theme 7.
    EXPECT_EQ(player.GetStatistics().GetTotalWin(), 10);
    EXPECT_EQ(player.GetDaily().TotalCrown(), 3);
    EXPECT_EQ(player.GetGameScore().GetTodayBestScore(10), 640);
    // Both themes must exist before their states are read through the optionals below.
    ASSERT_TRUE(player.GetThemeList().GetTheme(5) && player.GetThemeList().GetTheme(7));
    EXPECT_EQ(player.GetThemeList().GetTheme(5)->state, DataTheme::kStateAvailable);
    EXPECT_EQ(player.GetThemeList().GetTheme(7)->state, DataTheme::kStateWinLocked);
    EXPECT_EQ(&PlayerManager::Instance(), &player);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerManagerTest, FirstPlayLastsUntilTheFirstDealOrTheSecondGameStarted) {
    struct Case {
        std::optional<int> storedFlag;
        int gamesStarted;
        bool firstPlay;
    };
    // Without a stored flag, 0 or 1 started games still count as first play and 2 end it. A stored
    // 0 ends it even with no game started.
    for (Case c : {Case{std::nullopt, 0, true}, Case{std::nullopt, 1, true}, Case{std::nullopt, 2, false},
                   Case{1, 1, true}, Case{0, 0, false}}) {
        engine::PlayerPrefs::UseMemory();
        // The old instance must go, so that the next call of Instance reads the flag and count
        // stored for this case.
        PlayerManager::ResetInstance();
        if (c.storedFlag) PlayerPrefsHelper::SetInt(PrefsKey::Player_IsFirstPlay, *c.storedFlag);
        PlayerPrefsHelper::SetInt(PrefsKey::Player_PlayTime, c.gamesStarted);
        EXPECT_EQ(PlayerManager::Instance().IsFirstPlay(), c.firstPlay)
            << "flag " << c.storedFlag.value_or(-1) << ", games " << c.gamesStarted;
    }
}

TEST_F(PlayerManagerTest, FirstPlayAndFirstWinFlagsSurviveAKilledProcess) {
    // The test needs a store that outlasts the simulated kill, so that the second manager can read
    // what the first one wrote.
    OpenFileStore();
    {
        PlayerManager& player = PlayerManager::Instance();
        EXPECT_TRUE(player.IsFirstPlay());
        EXPECT_FALSE(player.IsFirstCompleted());
        player.UpdateFirstPlay(10);
        player.UpdateFirstComplete(10);
        player.GetStatistics().UpdatePlayTime();
        EXPECT_FALSE(player.IsFirstPlay());
        EXPECT_TRUE(player.IsFirstCompleted());
    }
    // The block above ends first because its player reference must not be used once the process
    // state is gone.
    SimulateKill();
    PlayerManager& player = PlayerManager::Instance();
    EXPECT_FALSE(player.IsFirstPlay());
    EXPECT_TRUE(player.IsFirstCompleted());
    EXPECT_EQ(player.PlayTime(), 1);
}

TEST_F(PlayerManagerTest, WinsInARowPerModeDecideTheNextModeGuidance) {
    struct Game {
        GameSelected mode;
        bool won;
    };
    struct Case {
        const char* name;
        std::vector<Game> games;
        GameSelected currentPlay;
        // These are the expected answers after the games: the length of the run, whether to
        // suggest moving on, and the next mode. The next mode is given even when guide is false.
        int streak;
        bool guide;
        GameSelected next;
    };
    using G = GameSelected;
    // The suggestion comes at 2 wins in a row for Simple, 3 for Medium and 5 for Expert, so 2
    // Medium wins and 4 Expert wins are one short. Master has no next mode and gives no suggestion
    // even after 9. Nomal games neither break nor lengthen a run: Simple, two Nomal games and
    // Simple still make 2.
    const Case cases[] = {
        {"simple twice", {{G::Simple, true}, {G::Simple, true}}, G::Simple, 2, true, G::Medium},
        {"simple once", {{G::Simple, true}}, G::Simple, 1, false, G::Medium},
        {"medium three", {{G::Medium, true}, {G::Medium, true}, {G::Medium, true}}, G::Medium, 3, true, G::Expert},
        {"a loss restarts the run",
         {{G::Simple, true}, {G::Simple, false}, {G::Simple, true}},
         G::Simple,
         1,
         false,
         G::Medium},
        {"a change of mode restarts the run",
         {{G::Simple, true}, {G::Medium, true}, {G::Medium, true}},
         G::Medium,
         2,
         false,
         G::Expert},
        {"expert four", std::vector<Game>(4, {G::Expert, true}), G::Expert, 4, false, G::Master},
        {"expert five", std::vector<Game>(5, {G::Expert, true}), G::Expert, 5, true, G::Master},
        {"master has no next", std::vector<Game>(9, {G::Master, true}), G::Master, 9, false, G::Undefined},
        {"quick games leave the run alone",
         {{G::Simple, true}, {G::Nomal, false}, {G::Nomal, true}, {G::Simple, true}},
         G::Simple,
         2,
         true,
         G::Medium},
        {"nothing recorded", {}, G::Undefined, 0, false, G::Undefined},
    };
    for (const Case& c : cases) {
        engine::PlayerPrefs::UseMemory();
        PlayerManager::ResetInstance();
        PlayerManager& player = PlayerManager::Instance();
        // A lost game passes zeros for its steps and score. The suit argument stays 1 whatever the
        // mode, so the games of a case gather in one record.
        for (const Game& g : c.games) player.UpdateStatistics(g.mode, 1, g.won, g.won ? 100 : 0, g.won ? 500 : 0, 0);
        EXPECT_EQ(player.CurrentPlay(), c.currentPlay) << c.name;
        EXPECT_EQ(player.WinningStreak(), c.streak) << c.name;
        EXPECT_EQ(player.NextLevelGameGuide(), c.guide) << c.name;
        EXPECT_EQ(player.NextGameSelected(), c.next) << c.name;
        // The record for suit 1 must exist even in the case with no games, where its count is 0.
        ASSERT_NE(player.GetStatistics().GetSuitStatistics(1), nullptr);
        // The statistics count Nomal games although the run ignores them: that case has 4 games
        // played and a run of 2.
        EXPECT_EQ(player.GetStatistics().GetSuitStatistics(1)->gamePlayed, static_cast<int>(c.games.size())) << c.name;
    }
}

TEST_F(PlayerManagerTest, RewardedAdvertisementsAreCountedPerDayUnderThatDaysKey) {
    SetToday(2024, 3, 5);
    // Month and day are written without leading zeros. A padded key would be a different one, and
    // this count would not be found.
    PlayerPrefsHelper::SetInt("Player_OneDayAdTimes2024-3-5", 2);
    PlayerManager& player = PlayerManager::Instance();
    EXPECT_EQ(player.GetOneDayAdTimesKey(), "Player_OneDayAdTimes2024-3-5");
    EXPECT_EQ(player.GetOneDayAdTimes(), 2);
    player.UpdateOneDayAdTimes();
    EXPECT_EQ(player.GetOneDayAdTimes(), 3);
    EXPECT_EQ(Int("Player_OneDayAdTimes2024-3-5"), 3);

    // The date moves on while the same manager lives. Its key is worked out from the current day
    // at the call, so the new day starts from 0 and the update makes it 1.
    SetToday(2024, 3, 6, 0);
    EXPECT_EQ(player.GetOneDayAdTimesKey(), "Player_OneDayAdTimes2024-3-6");
    player.UpdateOneDayAdTimes();
    EXPECT_EQ(Int("Player_OneDayAdTimes2024-3-6"), 1);
    EXPECT_EQ(player.GetOneDayAdTimes(), 1);

    SetToday(2024, 3, 7, 0);
    // Reading a day with no stored count gives 0.
    EXPECT_EQ(player.GetOneDayAdTimes(), 0);
    // Earlier days keep their own keys and values; a new day does not clear them.
    EXPECT_EQ(Int("Player_OneDayAdTimes2024-3-5"), 3);
}

TEST_F(PlayerManagerTest, TheAdvertisementCounterSurvivesAKilledProcess) {
    OpenFileStore();
    // The update is the last call before the kill, so it must get the count into the store without
    // a separate save.
    PlayerManager::Instance().UpdateOneDayAdTimes();
    SimulateKill();
    EXPECT_EQ(PlayerManager::Instance().GetOneDayAdTimes(), 1);
}

TEST_F(PlayerManagerTest, ALossLeftBehindIsRecordedWithoutTouchingTheBests) {
    PlayerManager& player = PlayerManager::Instance();
    player.UpdateStatistics(GameSelected::Medium, 1, true, 150, 900, 400);
    // The last three arguments are steps, score and time, as the bests below show. A lowest-wins
    // comparison that let these zeros in would replace 150 steps and 400 time with 0.
    player.UpdateStatistics(GameSelected::Medium, 1, false, 0, 0, 0);
    ASSERT_NE(player.GetStatistics().GetSuitStatistics(1), nullptr);
    const SuitStatistics& s = *player.GetStatistics().GetSuitStatistics(1);
    EXPECT_EQ(s.gamePlayed, 2);
    EXPECT_EQ(s.bestSteps, 150);
    EXPECT_EQ(s.bestScore, 900);
    EXPECT_EQ(s.bestTime, 400);
    // The loss ends both runs: the one in the suit record and the one the manager keeps per mode.
    EXPECT_EQ(s.winningStreak, 0);
    EXPECT_FALSE(s.lastGameResult);
    EXPECT_EQ(player.WinningStreak(), 0);
}
