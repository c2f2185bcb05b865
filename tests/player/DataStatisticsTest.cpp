// Statistics per difficulty: the stored map, the update rule, bests, wins in
// a row, the win rate, resets and damaged stored texts.
#include <gtest/gtest.h>

#include <locale>

#include "support/PlayerDataFixture.h"
#include "player/DataStatistics.h"

using namespace player_testing;

namespace {

// Checks the statistics DataStatistics keeps for each difficulty, and the count of games started,
// which has a key of its own. A test loads an object from a prepared or empty store, feeds it
// finished games through UpdateStatistics, then compares records, stored text and logged errors.
// Game, Win and Loss describe the games, Record and Of the expected and actual records. Loading
// tells three cases apart: an empty map is replaced and saved, a partial one is completed in
// memory only, and a damaged one is logged and left in the store until the next update.
struct Game {
    bool won;
    int steps, score, time;
};
constexpr Game Win(int steps, int score, int time) { return {true, steps, score, time}; }
// Zeros for steps, score and time, so a loss that was wrongly taken into the bests would show as a
// 0 there.
constexpr Game Loss() { return {false, 0, 0, 0}; }

// Fills the members by position, so the arguments must follow the order in which SuitStatistics
// declares them.
SuitStatistics Record(int difficulty, int played, int win, int streak, bool last, int bestSteps, int bestScore,
                      int bestTime, int total) {
    return SuitStatistics{difficulty, played, win, streak, last, bestSteps, bestScore, bestTime, total};
}

// The exact text of five untouched records. The keys stand in numeric order; sorted as text, "10"
// and "11" would come before "2".
constexpr const char* kFreshText =
    R"({"1":{"difficulty":1,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,"bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0},)"
    R"("2":{"difficulty":2,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,"bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0},)"
    R"("4":{"difficulty":4,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,"bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0},)"
    R"("10":{"difficulty":10,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,"bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0},)"
    R"("11":{"difficulty":11,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,"bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0}})";

// The record of a difficulty; a record of difficulty -1 when there is none.
SuitStatistics Of(const DataStatistics& stats, int difficulty) {
    const SuitStatistics* s = stats.GetSuitStatistics(difficulty);
    // The -1 equals no expected record, so a missing difficulty fails the comparison instead of
    // reading through a null pointer.
    return s ? *s : Record(-1, 0, 0, 0, false, 0, 0, 0, 0);
}

}  // namespace

class DataStatisticsTest : public PlayerDataTest {};

TEST_F(DataStatisticsTest, FreshInstallStoresTheFiveZeroRecordsInNumericOrder) {
    DataStatistics stats;
    stats.Load();
    // Load itself stores the defaults; no update has been made yet.
    EXPECT_EQ(Text(PrefsKey::Player_Statistics), kFreshText);
    EXPECT_EQ(Int(PrefsKey::Player_PlayTime), 0);
    ASSERT_EQ(stats.GetSuitStatistics().size(), 5u);
    EXPECT_EQ(Of(stats, 10), Record(10, 0, 0, 0, false, 0, 0, 0, 0));
    // Difficulties are not a continuous range: 3 lies between known ones and still has no record.
    EXPECT_EQ(stats.GetSuitStatistics(3), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataStatisticsTest, EmptyOrEntrylessTextIsReplacedByDefaultsAndSaved) {
    // Neither counts as damage: both are replaced at once and log nothing, unlike the unreadable
    // texts further down.
    for (const char* stored : {"", "{}"}) {
        PlayerPrefsHelper::SetString(PrefsKey::Player_Statistics, stored);
        DataStatistics stats;
        stats.Load();
        EXPECT_EQ(Text(PrefsKey::Player_Statistics), kFreshText) << "stored: " << stored;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataStatisticsTest, GameSequencesUpdateTheRecord) {
    struct Case {
        const char* name;
        std::vector<Game> games;
        SuitStatistics expected;
    };
    // The first case traced: four games with three wins, and the loss cuts the wins in a row to 0
    // before the last win makes it 1. Fewest steps are 150, best score 950, shortest time 380,
    // each from a different game, and the total is 900 + 800 + 950 = 2650.
    const Case cases[] = {
        {"win win loss win",
         {Win(150, 900, 400), Win(170, 800, 380), Loss(), Win(160, 950, 500)},
         Record(1, 4, 3, 1, true, 150, 950, 380, 2650)},
        {"a first loss leaves the bests unset", {Loss()}, Record(1, 1, 0, 0, false, 0, 0, 0, 0)},
        {"the first win after a loss sets the bests",
         {Loss(), Win(150, 900, 400)},
         Record(1, 2, 1, 1, true, 150, 900, 400, 900)},
        {"more steps keep the best, fewer replace it",
         {Win(150, 900, 400), Win(170, 950, 420), Win(120, 700, 390)},
         Record(1, 3, 3, 3, true, 120, 950, 390, 2550)},
        {"a loss never lowers the bests", {Win(150, 900, 400), Loss()}, Record(1, 2, 1, 0, false, 150, 900, 400, 900)},
        {"a single win is one win in a row", {Win(200, 500, 600)}, Record(1, 1, 1, 1, true, 200, 500, 600, 500)},
        {"a win with no steps or time keeps the bests",
         {Win(150, 900, 400), Win(0, 100, 0)},
         Record(1, 2, 2, 2, true, 150, 900, 400, 1000)},
    };
    for (const Case& c : cases) {
        // Each case needs an empty store, or it would go on counting from the records of the case
        // before.
        engine::PlayerPrefs::UseMemory();
        DataStatistics stats;
        stats.Load();
        // A best of 0 means unset, so the first win has to replace it although 0 is the lowest
        // number. A win with 0 steps and 0 time must not: after Win(150, 900, 400) and Win(0, 100,
        // 0) the bests stay 150 and 400, while the total grows to 1000.
        for (const Game& g : c.games) stats.UpdateStatistics(1, g.won, g.steps, g.score, g.time);
        EXPECT_EQ(Of(stats, 1), c.expected) << c.name;
        // A second object sees only what was stored, which shows that each result was saved
        // without a separate call.
        DataStatistics reloaded;
        reloaded.Load();
        EXPECT_EQ(Of(reloaded, 1), c.expected) << c.name << " (after reload)";
        EXPECT_EQ(Of(reloaded, 2), Record(2, 0, 0, 0, false, 0, 0, 0, 0)) << c.name;
    }
}

TEST_F(DataStatisticsTest, EachUpdateStoresTheWholeMapCompactly) {
    DataStatistics stats;
    stats.Load();
    stats.UpdateStatistics(2, true, 180, 950, 412);
    const std::string text = Text(PrefsKey::Player_Statistics);
    EXPECT_NE(text.find(R"("2":{"difficulty":2,"gamePlayed":1,"gameWin":1,"winningStreak":1,"lastGameResult":true,)"
                        R"("bestSteps":180,"bestScore":950,"bestTime":412,"totalScore":950})"),
              std::string::npos)
        << text;
    // No space anywhere in the text, so the compact form holds for the whole map and not just for
    // the record looked up above.
    EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST_F(DataStatisticsTest, WinsAreCountedPerDifficultyAndInTotal) {
    DataStatistics stats;
    stats.Load();
    stats.UpdateStatistics(1, true, 100, 600, 300);
    stats.UpdateStatistics(1, true, 100, 800, 300);
    stats.UpdateStatistics(10, true, 60, 400, 200);
    stats.UpdateStatistics(11, false, 0, 0, 0);
    EXPECT_EQ(stats.GetSuitStatisticsWin(1), 2);
    EXPECT_EQ(stats.GetSuitStatisticsWin(11), 0);
    EXPECT_EQ(stats.GetSuitStatisticsBestScore(1), 800);
    // An unknown difficulty has a best score of 0, the same answer as one without a win.
    EXPECT_EQ(stats.GetSuitStatisticsBestScore(3), 0);
    // 2 wins at difficulty 1, 1 at difficulty 10 and none at 11.
    EXPECT_EQ(stats.GetTotalWin(), 3);
}

TEST_F(DataStatisticsTest, AnUnknownDifficultyIsRefusedWithoutTouchingTheRecords) {
    DataStatistics stats;
    stats.Load();
    const std::string before = Text(PrefsKey::Player_Statistics);
    // Difficulty 3 must be refused with one error and not added to the map, where it would be
    // stored and counted in the totals.
    stats.UpdateStatistics(3, true, 100, 500, 100);
    EXPECT_EQ(stats.GetSuitStatistics(3), nullptr);
    EXPECT_EQ(stats.GetSuitStatistics().size(), 5u);
    EXPECT_EQ(Text(PrefsKey::Player_Statistics), before);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DataStatisticsTest, StoredMapMissingDifficultiesGetsFreshRecordsWithoutSaving) {
    const std::string stored =
        R"({"3":{"difficulty":3,"gamePlayed":2,"gameWin":2,"winningStreak":2,"lastGameResult":true,"bestSteps":90,"bestScore":700,"bestTime":100,"totalScore":1300},)"
        R"("10":{"difficulty":10,"gamePlayed":5,"gameWin":4,"winningStreak":1,"lastGameResult":true,"bestSteps":80,"bestScore":600,"bestTime":200,"totalScore":2000}})";
    PlayerPrefsHelper::SetString(PrefsKey::Player_Statistics, stored);
    DataStatistics stats;
    stats.Load();
    // Filling the gaps is no reason to write: the text stays as it was until a game ends.
    EXPECT_EQ(Text(PrefsKey::Player_Statistics), stored);
    std::vector<int> keys;
    for (const auto& entry : stats.GetSuitStatistics()) keys.push_back(entry.first);
    // The stored 3 is not one of the defaults but is kept, and its 2 wins count in the total: 2 +
    // 4 = 6.
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4, 10, 11}));
    EXPECT_EQ(Of(stats, 10), Record(10, 5, 4, 1, true, 80, 600, 200, 2000));
    EXPECT_EQ(stats.GetTotalWin(), 6);
    EXPECT_TRUE(errors.empty());

    stats.UpdateStatistics(1, false, 0, 0, 0);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with record 1. That record was missing from the stored map and is now
    // written in its numeric place.
    EXPECT_EQ(Text(PrefsKey::Player_Statistics).rfind(R"({"1":{"difficulty":1,"gamePlayed":1,)", 0), 0u);
}

TEST_F(DataStatisticsTest, DamagedTextReadsAsDefaultsLogsOnceAndStaysUntilTheNextUpdate) {
    // From the outside in: no JSON, the wrong kind of value, an entry that is no object, a name
    // that is no number, and members of the wrong type, beyond the int range or with a fraction.
    const char* damaged[] = {
        "not json",
        "[1,2,3]",
        "42",
        R"({"1":5})",
        R"({"one":{"difficulty":1,"gamePlayed":3}})",
        R"({"1":{"difficulty":1,"gameWin":"three"}})",
        R"({"1":{"lastGameResult":1}})",
        R"({"1":{"gamePlayed":99999999999}})",
        R"({"1":{"bestTime":-99999999999}})",
        R"({"1":{"gamePlayed":2.5}})",
    };
    for (const char* text : damaged) {
        engine::PlayerPrefs::UseMemory();
        errors.clear();
        PlayerPrefsHelper::SetString(PrefsKey::Player_Statistics, text);
        DataStatistics stats;
        stats.Load();
        // The whole result must equal the defaults, so the readable members beside a damaged one,
        // such as the difficulty in the sixth text, are not used either.
        EXPECT_EQ(stats.GetSuitStatistics(), DataStatistics::DefaultStatistics()) << text;
        EXPECT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(Text(PrefsKey::Player_Statistics), text);

        // The first update replaces the damaged text; the reload then has to find the new win in
        // it.
        stats.UpdateStatistics(4, true, 100, 500, 60);
        DataStatistics reloaded;
        reloaded.Load();
        EXPECT_EQ(reloaded.GetSuitStatisticsWin(4), 1) << text;
    }
}

TEST_F(DataStatisticsTest, ReadableEntriesSurviveNextToADamagedOne) {
    PlayerPrefsHelper::SetString(
        PrefsKey::Player_Statistics,
        R"({"1":{"difficulty":1,"gamePlayed":6,"gameWin":4,"winningStreak":2,"lastGameResult":true,"bestSteps":120,"bestScore":990,"bestTime":300,"totalScore":3500},"2":"garbage"})");
    DataStatistics stats;
    stats.Load();
    EXPECT_EQ(Of(stats, 1), Record(1, 6, 4, 2, true, 120, 990, 300, 3500));
    EXPECT_EQ(Of(stats, 2), Record(2, 0, 0, 0, false, 0, 0, 0, 0));
    // Only the damaged entry falls back to zeros, and it costs one error, not one for the whole
    // map.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DataStatisticsTest, TheMemberNameDecidesTheDifficultyAndAbsentMembersAreZero) {
    // The entry named "2" claims difficulty 4. It must land in record 2 with its difficulty
    // corrected, and record 4 must stay at zero.
    PlayerPrefsHelper::SetString(PrefsKey::Player_Statistics, R"({"2":{"difficulty":4,"gameWin":3,"gamePlayed":5}})");
    DataStatistics stats;
    stats.Load();
    EXPECT_EQ(Of(stats, 2), Record(2, 5, 3, 0, false, 0, 0, 0, 0));
    EXPECT_EQ(Of(stats, 4), Record(4, 0, 0, 0, false, 0, 0, 0, 0));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataStatisticsTest, ResetZeroesEveryRecordButKeepsTheGamesStarted) {
    DataStatistics stats;
    stats.Load();
    // Games started are counted apart from games finished: two here against one result, so a reset
    // that cleared both would show.
    stats.UpdatePlayTime();
    stats.UpdatePlayTime();
    stats.UpdateStatistics(1, true, 100, 500, 60);
    stats.Reset();
    EXPECT_EQ(stats.GetSuitStatistics(), DataStatistics::DefaultStatistics());
    EXPECT_EQ(stats.GetPlayTime(), 2);
    EXPECT_EQ(Text(PrefsKey::Player_Statistics), kFreshText);
    EXPECT_EQ(Int(PrefsKey::Player_PlayTime), 2);
}

TEST_F(DataStatisticsTest, GamesStartedSurviveAKilledProcess) {
    OpenFileStore();
    DataStatistics stats;
    stats.Load();
    stats.UpdatePlayTime();
    // Nothing is saved by hand before the kill, so UpdatePlayTime must have made its count last by
    // itself.
    SimulateKill();
    DataStatistics reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.GetPlayTime(), 1);
}

TEST(SuitStatisticsWinRateTest, FormatsOneDecimalRoundingHalvesUp) {
    struct Case {
        int win, played;
        const char* text;
    };
    // No games at all give "0%" without a decimal, while five games without a win give "0.0%". 1
    // of 16 is exactly 6.25 and must become 6.3; rounding halves to the even digit would give 6.2.
    for (Case c : {Case{0, 0, "0%"}, Case{0, 5, "0.0%"}, Case{1, 3, "33.3%"}, Case{2, 3, "66.7%"},
                   Case{1, 16, "6.3%"}, Case{3, 3, "100.0%"}, Case{1, 7, "14.3%"}}) {
        SuitStatistics s;
        s.gameWin = c.win;
        s.gamePlayed = c.played;
        EXPECT_EQ(s.WinRateText(), c.text) << c.win << "/" << c.played;
    }
}

TEST(SuitStatisticsWinRateTest, UsesTheDecimalSeparatorOfTheCurrentLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes over the Comma object and deletes it when no longer used. The call
    // returns the locale in force before, which is needed to put it back.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    SuitStatistics s;
    s.gameWin = 1;
    s.gamePlayed = 3;
    std::string text = s.WinRateText();
    // The global locale belongs to the whole process, so it is restored before the check; later
    // tests would otherwise format with a comma.
    std::locale::global(previous);
    EXPECT_EQ(text, "33,3%");
}
