// Daily challenge results: month keys and records, crowns, medals, damaged
// month texts and what survives a killed process.
#include <gtest/gtest.h>

#include "engine/store/PlayerPrefs.h"
#include "support/PlayerDataFixture.h"
#include "player/DataDaily.h"

using namespace player_testing;

namespace {
// Runs DataDaily against the preference store. Most tests take a loaded object from Loaded, solve
// or read days, then check both what the object answers and the text stored under the month key.
// MonthText writes the expected text, a compact array with one number for each slot of MonthRecord
// and 0 for an unplayed day. The tests that kill the process open a file store first and load a
// new object afterwards, so what they see then comes from the store. The medal and month length
// tests call static functions and need no fixture.
std::string MonthText(std::initializer_list<std::pair<int, int>> dayScores) {
    DataDaily::MonthRecord record{};
    // Days count from 1 and slots from 0, so day 3 fills slot 2; a day below 1 or past the record
    // would write outside it.
    for (auto [day, score] : dayScores) record[day - 1] = score;
    std::string text = "[";
    for (size_t i = 0; i < record.size(); ++i) text += (i ? "," : "") + std::to_string(record[i]);
    return text + "]";
}
}  // namespace

class DataDailyTest : public PlayerDataTest {
protected:
    DataDaily Loaded() {
        DataDaily d;
        d.Load();
        return d;
    }
};

TEST_F(DataDailyTest, MonthKeysCarryNoLeadingZeros) {
    struct Case {
        int year, month;
        const char* key;
    };
    // The month goes in as a plain number, 3 and not 03. Another spelling would look under a
    // different key and miss the months already stored.
    for (Case c : {Case{2024, 3, "Player_Daily_Month_2024_3"}, Case{2025, 1, "Player_Daily_Month_2025_1"},
                   Case{2024, 12, "Player_Daily_Month_2024_12"}})
        EXPECT_EQ(DataDaily::DailyMonthKey(c.year, c.month), c.key);
}

TEST_F(DataDailyTest, SolvingADayOnAFreshInstallStoresTheMonthAndOneCrown) {
    DataDaily daily = Loaded();
    daily.SetTodayScore(2024, 3, 3, 1450);
    // The month and the crown count lie under separate keys, so the stored texts are checked as
    // well as the object's own answers.
    EXPECT_EQ(Text("Player_Daily_Month_2024_3"), MonthText({{3, 1450}}));
    EXPECT_EQ(daily.TotalCrown(), 1);
    EXPECT_EQ(Int(PrefsKey::Player_Daily_TotoalCrown), 1);
    EXPECT_TRUE(daily.Solved(2024, 3, 3));
    EXPECT_FALSE(daily.Solved(2024, 3, 4));
    EXPECT_EQ(daily.GetScore(2024, 3, 3), 1450);
    EXPECT_EQ(daily.GetCompleteCount(2024, 3), 1);
}

TEST_F(DataDailyTest, ReadingAMonthNeverOpenedCreatesItsZeroRecord) {
    DataDaily daily = Loaded();
    // False says that nothing was stored for the month. The same call writes the zero record,
    // which is why the second call below returns true.
    EXPECT_FALSE(daily.CacheMonthData(2025, 1));
    EXPECT_EQ(daily.GetCompleteCount(2025, 1), 0);
    EXPECT_EQ(Text("Player_Daily_Month_2025_1"), MonthText({}));
    EXPECT_TRUE(daily.CacheMonthData(2025, 1));
    EXPECT_EQ(daily.TotalCrown(), 0);
}

// The calendar reads a new month in the frame that shows it: the record's
// durable commit goes on without that frame waiting for the disk.
TEST_F(DataDailyTest, TheZeroRecordOfAMonthReadIsCommittedInTheBackground) {
    OpenFileStore();
    {
        DataDaily daily = Loaded();
        // A mere read of an unopened month creates the record, and that write has to be under way
        // when the call returns.
        EXPECT_EQ(daily.GetScore(2025, 1, 4), 0);
        EXPECT_TRUE(engine::PlayerPrefs::Store().Committing());
    }
    SimulateKill();  // after the commit
    EXPECT_EQ(Text("Player_Daily_Month_2025_1"), MonthText({}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataDailyTest, SolvingADayAgainOverwritesTheScoreButEarnsNoSecondCrown) {
    DataDaily daily = Loaded();
    daily.SetTodayScore(2024, 3, 3, 1450);
    // The latest score wins, not the best: 900 replaces 1450. The crown belongs to the day, so the
    // count stays at 1.
    daily.SetTodayScore(2024, 3, 3, 900);
    EXPECT_EQ(daily.GetScore(2024, 3, 3), 900);
    EXPECT_EQ(daily.TotalCrown(), 1);
    // The same day number in another month is a day of its own and earns its own crown.
    daily.SetTodayScore(2024, 4, 3, 700);
    EXPECT_EQ(daily.TotalCrown(), 2);
}

TEST_F(DataDailyTest, StoredMonthsAndCrownsAreReadBack) {
    PlayerPrefsHelper::SetString("Player_Daily_Month_2024_2", MonthText({{1, 500}, {29, 800}}));
    PlayerPrefsHelper::SetInt(PrefsKey::Player_Daily_TotoalCrown, 7);
    DataDaily daily = Loaded();
    // The crown count is read from its own key and not counted from the months: 7 here, though the
    // stored month holds only two solved days.
    EXPECT_EQ(daily.TotalCrown(), 7);
    EXPECT_EQ(daily.showingMonth, 0);
    EXPECT_EQ(daily.showingYear, 0);
    EXPECT_TRUE(daily.CacheMonthData(2024, 2));
    EXPECT_EQ(daily.GetCompleteCount(2024, 2), 2);
    EXPECT_EQ(daily.GetScore(2024, 2, 29), 800);
}

TEST_F(DataDailyTest, AWinningScoreOfZeroStillMarksTheDaySolved) {
    DataDaily daily = Loaded();
    // A 0 in the record reads as unplayed, so a win worth 0 has to be told apart from it. The
    // second call checks that the day is also known as solved when crowns are given; otherwise the
    // count would reach 2.
    daily.SetTodayScore(2024, 3, 9, 0);
    EXPECT_TRUE(daily.Solved(2024, 3, 9));
    daily.SetTodayScore(2024, 3, 9, 0);
    EXPECT_EQ(daily.TotalCrown(), 1);
    EXPECT_EQ(daily.GetCompleteCount(2024, 3), 1);
}

TEST_F(DataDailyTest, DaysOutsideTheMonthRecordChangeNothing) {
    DataDaily daily = Loaded();
    for (int day : {0, 32, -1}) {
        daily.SetTodayScore(2024, 3, day, 500);
        EXPECT_FALSE(daily.Solved(2024, 3, day));
        EXPECT_EQ(daily.GetScore(2024, 3, day), 0);
    }
    EXPECT_EQ(daily.TotalCrown(), 0);
    // One error for each refused day, although three calls were made with it.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(DataDailyTest, DamagedMonthTextReadsAsUnplayedLogsOnceAndIsKeptUntilADayIsSolved) {
    // In turn: no JSON at all, an object, an array with a text in it, a fraction, and a bare
    // number.
    for (const char* text : {"oops", "{}", R"([1,"a",3])", "[1.5]", "12"}) {
        // The round before left a repaired month and its crown behind, so each text starts on a
        // new store.
        engine::PlayerPrefs::UseMemory();
        errors.clear();
        PlayerPrefsHelper::SetString("Player_Daily_Month_2024_5", text);
        DataDaily daily = Loaded();
        EXPECT_EQ(daily.GetCompleteCount(2024, 5), 0) << text;
        EXPECT_FALSE(daily.Solved(2024, 5, 1)) << text;
        // Two reads of the damaged month give one error, so the second must not report it again.
        EXPECT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(Text("Player_Daily_Month_2024_5"), text);

        daily.SetTodayScore(2024, 5, 2, 640);
        // Nothing of a damaged text is salvaged: after [1,"a",3] the 1 and the 3 are gone and only
        // day 2 is set.
        EXPECT_EQ(Text("Player_Daily_Month_2024_5"), MonthText({{2, 640}})) << text;
    }
}

TEST_F(DataDailyTest, AMonthRecordOfTheWrongLengthKeepsItsDays) {
    // Unlike a damaged text, a short array of whole numbers keeps its days. It logs one error, and
    // the next solved day stores it at full length with days 1 and 3 still in place.
    PlayerPrefsHelper::SetString("Player_Daily_Month_2024_6", "[500,0,700]");
    DataDaily daily = Loaded();
    EXPECT_EQ(daily.GetCompleteCount(2024, 6), 2);
    EXPECT_EQ(daily.GetScore(2024, 6, 3), 700);
    EXPECT_EQ(errors.size(), 1u);
    daily.SetTodayScore(2024, 6, 30, 100);
    EXPECT_EQ(Text("Player_Daily_Month_2024_6"), MonthText({{1, 500}, {3, 700}, {30, 100}}));
}

TEST_F(DataDailyTest, TheSolvedDayAndItsCrownSurviveAKilledProcessTogether) {
    OpenFileStore();
    {
        DataDaily daily = Loaded();
        // Both writes must outlast the kill. If the crown were kept without its day, solving the
        // day again would earn a second one.
        daily.SetTodayScore(2024, 3, 3, 1450);
    }
    SimulateKill();
    {
        DataDaily daily = Loaded();
        EXPECT_EQ(daily.TotalCrown(), 1);
        EXPECT_EQ(daily.GetScore(2024, 3, 3), 1450);
        daily.SetTodayScore(2024, 3, 3, 1500);
    }
    SimulateKill();
    DataDaily daily = Loaded();
    EXPECT_EQ(daily.GetScore(2024, 3, 3), 1500);
    EXPECT_EQ(daily.TotalCrown(), 1);
}

TEST(DataDailyMedalsTest, TenthTwentiethAndLastDayOfTheMonthEarnMedals) {
    struct Case {
        int completedBefore, daysInMonth, medal;
    };
    // The count is taken before the day's win, so 9 means this is the tenth day. 27 of 28 and 30
    // of 31 complete the month, 29 of 31 does not, and 28 of 28 is already past the end. -1 means
    // no medal.
    for (Case c : {Case{9, 31, 0}, Case{19, 31, 1}, Case{30, 31, 2}, Case{29, 30, 2}, Case{27, 28, 2},
                   Case{28, 29, 2}, Case{0, 31, -1}, Case{10, 31, -1}, Case{29, 31, -1}, Case{28, 28, -1}})
        EXPECT_EQ(DataDaily::MedalIndexFor(c.completedBefore, c.daysInMonth), c.medal)
            << c.completedBefore << " of " << c.daysInMonth;
}

TEST(DataDailyMedalsTest, MonthLengthsFollowTheLeapYearRule) {
    struct Case {
        int year, month, days;
    };
    // 1900 divides by 100 but not by 400 and has no 29th; 2000 divides by 400 and has one. Month
    // 13 gives 0 days.
    for (Case c : {Case{2024, 2, 29}, Case{2023, 2, 28}, Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2024, 4, 30},
                   Case{2024, 12, 31}, Case{2024, 13, 0}})
        EXPECT_EQ(PlayerClock::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST_F(DataDailyTest, SolvingEveryDayOfALeapFebruaryReachesTheMonthMedalOnThe29th) {
    DataDaily daily = Loaded();
    std::vector<int> medals;
    const int days = PlayerClock::DaysInMonth(2024, 2);
    for (int day = 1; day <= days; ++day) {
        // Asked before the day is stored, because MedalIndexFor expects the count without it.
        int medal = DataDaily::MedalIndexFor(daily.GetCompleteCount(2024, 2), days);
        // Day and medal packed in one number: 201 is medal 1 on day 20, 292 is medal 2 on day 29.
        if (medal >= 0) medals.push_back(day * 10 + medal);
        daily.SetTodayScore(2024, 2, day, 100 + day);
    }
    EXPECT_EQ(medals, (std::vector<int>{100, 201, 292}));
    EXPECT_EQ(daily.TotalCrown(), 29);
}
