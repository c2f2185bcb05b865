// Today's won games: the stored list, ordering, the day boundary, bests per
// difficulty and damaged stored texts.
#include <gtest/gtest.h>

#include "support/PlayerDataFixture.h"
#include "player/DataGameScore.h"

using namespace player_testing;

// Checks the list of today's wins that DataGameScore keeps in memory and in one stored text. Load
// reads the list, UpdateScore adds a win and stores it, and the getters for today pass over
// entries whose day differs from the clock's. Tests therefore set the day before they add or read
// wins, and compare the stored text wherever its exact form matters.
class DataGameScoreTest : public PlayerDataTest {
protected:
    // Reduces the entries to their scores, so that an expected order can be written as a plain
    // list.
    static std::vector<int> Scores(const std::vector<DataScore>& list) {
        std::vector<int> v;
        for (const DataScore& s : list) v.push_back(s.score);
        return v;
    }
    // Same order as the arguments of UpdateScore: time comes before step, while the stored text
    // has step before time.
    struct Win {
        int score, time, step, difficulty;
    };
    // A list loaded from the store with these wins added in order.
    static void Load(DataGameScore& scores, std::initializer_list<Win> wins) {
        scores.Load();
        for (const Win& w : wins) scores.UpdateScore(w.score, w.time, w.step, w.difficulty);
    }
};

TEST_F(DataGameScoreTest, AWinIsStoredWithTodaysKeyInMemberOrder) {
    SetToday(2024, 3, 5);
    DataGameScore scores;
    scores.Load();
    // 412 and 180 differ so that a swap of time and step would show in the stored text.
    scores.UpdateScore(/*score=*/950, /*time=*/412, /*step=*/180, /*difficulty=*/2);
    EXPECT_EQ(Text(PrefsKey::Player_GameToday),
              R"([{"score":950,"step":180,"time":412,"day":"2024-3-5","difficulty":2}])");
    EXPECT_EQ(DataGameScore::TodayKey(), "2024-3-5");
}

TEST_F(DataGameScoreTest, ListIsKeptHighestScoreFirstWithTiesInTheOrderWon) {
    DataGameScore scores;
    Load(scores, {{700, 100, 150, 1}, {1200, 100, 120, 1}, {700, 100, 90, 2}, {900, 100, 130, 4}});
    std::vector<DataScore> today = scores.GetTodayGameScores();
    EXPECT_EQ(Scores(today), (std::vector<int>{1200, 900, 700, 700}));
    // The two wins of 700 are told apart by their steps: the one with 150 was added first and must
    // stay in front.
    EXPECT_EQ(today[2].step, 150);
    EXPECT_EQ(today[3].step, 90);

    DataGameScore reloaded;
    reloaded.Load();
    // Compares whole entries, so the order and each field have to come through the store
    // unchanged.
    EXPECT_EQ(reloaded.GetTodayGameScores(), today);
}

TEST_F(DataGameScoreTest, BestScoreIsPerDifficultyAndZeroWithoutAWin) {
    DataGameScore scores;
    Load(scores, {{900, 100, 100, 1}, {1200, 100, 100, 1}, {700, 100, 100, 10}});
    EXPECT_EQ(scores.GetTodayBestScore(1), 1200);
    EXPECT_EQ(scores.GetTodayBestScore(10), 700);
    // Difficulty 4 has no win today, and the answer is 0 rather than an error.
    EXPECT_EQ(scores.GetTodayBestScore(4), 0);
}

TEST_F(DataGameScoreTest, YesterdaysStoredListCountsForNothingAndIsReplacedByTodaysEntries) {
    const std::string yesterday =
        R"([{"score":1500,"step":100,"time":300,"day":"2024-3-4","difficulty":1},{"score":800,"step":100,"time":300,"day":"2024-3-4","difficulty":2}])";
    PlayerPrefsHelper::SetString(PrefsKey::Player_GameToday, yesterday);
    SetToday(2024, 3, 5);
    DataGameScore scores;
    scores.Load();
    EXPECT_EQ(scores.GetTodayBestScore(1), 0);
    EXPECT_TRUE(scores.GetTodayGameScores().empty());
    // Saving without a new win leaves yesterday's text as it was; only the next win replaces it.
    scores.Save();
    EXPECT_EQ(Text(PrefsKey::Player_GameToday), yesterday);

    scores.UpdateScore(600, 200, 150, 1);
    // Both old entries are gone from the text, including the one of difficulty 2, which the new
    // win does not compete with.
    EXPECT_EQ(Text(PrefsKey::Player_GameToday),
              R"([{"score":600,"step":150,"time":200,"day":"2024-3-5","difficulty":1}])");
    EXPECT_EQ(scores.GetTodayBestScore(1), 600);
}

TEST_F(DataGameScoreTest, CrossingMidnightWhileRunningStartsANewDay) {
    SetToday(2024, 12, 31, 23);
    DataGameScore scores;
    scores.Load();
    scores.UpdateScore(1000, 100, 100, 1);
    // Only the clock moves, with no new Load, so the day has to be read again at each call and not
    // kept from the start.
    SetToday(2025, 1, 1, 0);
    EXPECT_EQ(scores.GetTodayBestScore(1), 0);
    scores.UpdateScore(400, 100, 100, 1);
    EXPECT_EQ(Text(PrefsKey::Player_GameToday),
              R"([{"score":400,"step":100,"time":100,"day":"2025-1-1","difficulty":1}])");
    // The list in memory still holds the win of the old day next to the new one, while the stored
    // text has only the new one.
    EXPECT_EQ(scores.GetGameResultList().size(), 2u);
}

TEST_F(DataGameScoreTest, DamagedStoredListReadsAsEmptyLogsOnceAndIsKept) {
    // In turn: no JSON, an object, a number, an entry with a text as its score, and an entry that
    // is an array.
    for (const char* text : {"nope", "{}", "17", R"([{"score":"x"}])", R"([[1,2]])"}) {
        engine::PlayerPrefs::UseMemory();
        errors.clear();
        PlayerPrefsHelper::SetString(PrefsKey::Player_GameToday, text);
        DataGameScore scores;
        scores.Load();
        EXPECT_TRUE(scores.GetGameResultList().empty()) << text;
        EXPECT_EQ(errors.size(), 1u) << text;
        // Loading must not write over a text it could not read.
        EXPECT_EQ(Text(PrefsKey::Player_GameToday), text);
    }
}

TEST_F(DataGameScoreTest, ReadableEntriesSurviveNextToADamagedOne) {
    // The good entry is dated 2024-3-5 and no day is set here, so this relies on the fixture's
    // clock standing on that day.
    PlayerPrefsHelper::SetString(PrefsKey::Player_GameToday,
                                 R"([{"score":800,"step":90,"time":50,"day":"2024-3-5","difficulty":1},{"score":true}])");
    DataGameScore scores;
    scores.Load();
    EXPECT_EQ(scores.GetTodayBestScore(1), 800);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DataGameScoreTest, WithoutItsOwnTimeTheDayFollowsTheEngineClock) {
    // Drops the day set for the player data, so the date given to the engine on the next line
    // decides the key.
    PlayerClock::UseEngineClock();
    engine::DateTime::SetNow(engine::DateTime{2026, 12, 23, 9, 30, 0});
    DataGameScore scores;
    scores.Load();
    scores.UpdateScore(500, 60, 90, 4);
    EXPECT_EQ(DataGameScore::TodayKey(), "2026-12-23");
    // Stops the test here if the list is empty, as the next line reads its first entry.
    ASSERT_EQ(scores.GetTodayGameScores().size(), 1u);
    EXPECT_EQ(scores.GetTodayGameScores()[0].day, "2026-12-23");
}
