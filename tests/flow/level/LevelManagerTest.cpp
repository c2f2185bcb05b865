// The level library against small databases built in a temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/resources/Resources.h"
#include "engine/core/Log.h"
#include "flow/level/LevelManager.h"
#include "support/ResetWorld.h"

namespace fs = std::filesystem;

namespace {

// The statement the packaged database is built with; {0} is the table name.
const std::string kCreateTable =
    "CREATE TABLE \"{0}\" (\"Id\" INTEGER PRIMARY KEY, \"Code\" INTEGER NOT NULL, \"Step\" INTEGER NOT NULL, "
    "\"Cards\" varchar(305) NOT NULL, \"Active\" INTEGER NOT NULL DEFAULT 1)";

// The three-value form used by most tests yields an active row, because active falls back to 1.
// The Step column has no field here: WriteDatabase stores 50 for each row.
struct Row {
    int id;
    int code;
    std::string cards;
    int active = 1;
};
using Tables = std::map<std::string, std::vector<Row>>;

// The code is the last number of the text, so CardsOf(70) is "0,1,2,70". A test can then tell from
// Level::Cards alone whether the cards came from the same row as the code.
std::string CardsOf(int code) { return "0,1,2," + std::to_string(code); }

// n active rows, Id 1..n, code base + position.
std::vector<Row> ActiveRows(int n, int base = 1000) {
    // Codes rise together with Ids, so position i of the cached list holds code base + i:
    // ActiveRows(5) gives 1000 to 1004 at positions 0 to 4. Tests that reason about positions
    // depend on this.
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) rows.push_back({i + 1, base + i, CardsOf(base + i)});
    return rows;
}

void Exec(sqlite3* db, const std::string& sql) {
    // SQLite sets the message only when a statement fails, hence the null check before it is
    // streamed. The ASSERT needs a void function and leaves only this helper; the caller carries
    // on with its next statement.
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
}

// The tables in the packaged form; extra raw statements run after them.
void WriteDatabase(const fs::path& path, const Tables& tables, const std::vector<std::string>& extra = {}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // One transaction spans the tables, the rows and the extra statements. Without it SQLite would
    // commit each INSERT on its own, which is slow for the databases of several hundred rows.
    Exec(db, "BEGIN");
    for (const auto& [name, rows] : tables) {
        std::string create = kCreateTable;
        create.replace(create.find("{0}"), 3, name);
        Exec(db, create);
        for (const Row& row : rows) {
            // The values are pasted into the SQL text, so cards must not contain a single quote.
            // Id is written explicitly, which lets a test insert rows out of Id order; since Id is
            // the primary key, a repeated one fails the insert.
            Exec(db, "INSERT INTO " + name + " (Id, Code, Step, Cards, Active) VALUES (" + std::to_string(row.id) +
                         ", " + std::to_string(row.code) + ", 50, '" + row.cards + "', " +
                         std::to_string(row.active) + ")");
        }
    }
    for (const std::string& sql : extra) Exec(db, sql);
    Exec(db, "COMMIT");
    // SQLite refuses to close a connection that still has open statements, so this check also
    // shows that the writer has let go of the file before the library opens it.
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

std::string ReadBytes(const fs::path& path) {
    // Binary mode keeps the bytes exact for before and after comparisons. A file that cannot be
    // opened reads as an empty string, so callers check existence separately.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Gives each test its own folder, a fixed random seed and a captured log. The path, seed and games
// provider of LevelManager are set through static calls and would otherwise carry over from one
// test to the next, so tests go through Use or UseTables to get an instance.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterized tests contain slashes, as in "LevelRows/LevelEasyRangeTest", and
        // would otherwise turn into nested folders.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id and the test name together keep test programs that run at the same time
        // out of each other's folders. A folder left by an earlier run under the same id is
        // removed before use.
        dir = fs::temp_directory_path() / ("spider-level-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        testing_support::ResetWorld();
        LevelManager::SetRandomSeed(20240229);
        // The level is a global setting, so the old one is kept for TearDown. Fixing it here keeps
        // the counts of logged lines independent of whatever level was set before.
        savedMinLevel = engine::Log::MinLevel();
        engine::Log::SetMinLevel(engine::LogLevel::Info);
        // Errors go into both lists: errors serves the checks for silence or a single fault, lines
        // serves CountLines. The lambda holds this, so the sink must not outlive the fixture.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
            lines.push_back(text);
        });
    }

    void TearDown() override {
        testing_support::ResetWorld();
        // Replaces the sink that points into this fixture before the fixture is destroyed; a later
        // log line would otherwise write into dead vectors.
        engine::Log::SetSink({});
        engine::Log::SetMinLevel(savedMinLevel);
        fs::remove_all(dir);
    }

    // A fresh instance on the database at path.
    static LevelManager& Use(const fs::path& path) {
        // The order matters: the old instance is dropped first and the path is set before
        // Instance() is called, so that the new instance works on the new file with an empty cache
        // and no easy positions handed out.
        LevelManager::ResetInstance();
        LevelManager::SetDatabasePath(path.string());
        return LevelManager::Instance();
    }

    LevelManager& UseTables(const Tables& tables) {
        const fs::path path = dir / "level.bytes";
        WriteDatabase(path, tables);
        return Use(path);
    }

    static void SetGamesStarted(int games) {
        // The number is captured by value because the provider is called long after this function
        // has returned.
        LevelManager::SetGamesStartedProvider([games] { return games; });
    }

    // The position in the cached list of the deal answered, -1 for none.
    static int PositionOf(LevelManager& levels, int difficult, const std::optional<Level>& level) {
        // Negative answers mark the two failures, so a single check for position >= 0 covers both.
        // The search stops at the first match, which makes the position meaningful only when codes
        // are unique within a table. A difficulty without a cached list makes at() throw.
        if (!level) return -1;
        const std::vector<int>& codes = levels.cache().at(difficult);
        const auto found = std::find(codes.begin(), codes.end(), level->Code);
        // Here -2 means a deal was answered whose code is not in the cached list, as would happen
        // if an inactive row were dealt.
        return found == codes.end() ? -2 : static_cast<int>(found - codes.begin());
    }

    int CountLines(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // "starts with" test that does not scan the rest of the line.
            return line.rfind(prefix, 0) == 0;
        }));
    }

    fs::path dir;
    engine::LogLevel savedMinLevel = engine::LogLevel::Info;
    std::vector<std::string> errors;
    std::vector<std::string> lines;
};

// ---- the cache ----

TEST_F(LevelManagerTest, CacheHoldsTheCodesOfActiveRowsInIdOrderPerTable) {
    // Rows are inserted out of Id order; codes do not follow Ids; an Active
    // value other than 1 is never offered.
    const Tables tables = {
        {"Level_1", {{7, 70, CardsOf(70)}, {2, 20, CardsOf(20)}, {5, 50, CardsOf(50), 0}, {3, 99, CardsOf(99)}}},
        {"Level_2", {{1, 300, CardsOf(300)}, {2, 200, CardsOf(200), 2}, {3, 100, CardsOf(100)}}},
        {"Level_4", {{1, 4, CardsOf(4), 0}, {2, 5, CardsOf(5), 0}}},
        {"Level_10", {{4, 1, CardsOf(1)}, {1, 2, CardsOf(2)}}},
        {"Level_11", {{1, 11, CardsOf(11), -1}, {9, 12, CardsOf(12)}}},
        {"Level_3", {{1, 33, CardsOf(33)}}},  // not a difficulty of the game
    };
    const fs::path path = dir / "level.bytes";
    WriteDatabase(path, tables);
    const std::string before = ReadBytes(path);

    LevelManager& levels = Use(path);
    // For Level_1 the Ids in order are 2, 3, 5 and 7 with codes 20, 99, 50 and 70; 50 is inactive,
    // which leaves 20, 99, 70. Level_4 keeps a key with an empty list because its table exists,
    // while Level_3 gets no key at all.
    const std::map<int, std::vector<int>> expected = {
        {1, {20, 99, 70}}, {2, {300, 100}}, {4, {}}, {10, {2, 1}}, {11, {12}}};
    EXPECT_EQ(levels.cache(), expected);
    EXPECT_TRUE(errors.empty());

    // A table without active rows deals nothing, neither next nor daily.
    EXPECT_FALSE(levels.Next(4));
    EXPECT_FALSE(levels.Daily(4, engine::DateTime::Date(2024, 5, 1)));
    // Difficulty 3 has a well-formed table with an active row in the file, yet none of the three
    // queries may reach it.
    EXPECT_FALSE(levels.Next(3));
    EXPECT_FALSE(levels.Daily(3, engine::DateTime::Date(2024, 5, 1)));
    EXPECT_FALSE(levels.GetLevel(3, 33));

    // The library only ever reads its file.
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(LevelManagerTest, DatabaseLackingSomeTablesServesTheOthers) {
    LevelManager& levels = UseTables({{"Level_2", ActiveRows(5)}});
    // A missing table leaves no key in the cache, unlike a table without active rows, which leaves
    // an empty list. Neither counts as an error while another table can be served.
    EXPECT_EQ(levels.cache(), (std::map<int, std::vector<int>>{{2, {1000, 1001, 1002, 1003, 1004}}}));
    for (int difficult : {1, 4, 10, 11}) {
        EXPECT_FALSE(levels.Next(difficult)) << difficult;
        EXPECT_FALSE(levels.Daily(difficult, engine::DateTime::Date(2024, 1, 1))) << difficult;
        EXPECT_FALSE(levels.GetLevel(difficult, 1000)) << difficult;
    }
    EXPECT_TRUE(levels.Next(2));
    EXPECT_TRUE(errors.empty());
}

TEST_F(LevelManagerTest, InactiveRowsAreNeverDealt) {
    // Every third row is inactive, including the first one and the one that
    // 1 January would pick if inactive rows were counted.
    std::vector<Row> rows;
    std::set<int> inactive;
    // Rows 0, 3, 6 and so on are inactive, which leaves 40 of 60. Code 500 is never offered, and
    // the active list starts 501, 502, 504, 505.
    for (int i = 0; i < 60; ++i) {
        const int active = i % 3 == 0 ? 0 : 1;
        rows.push_back({i + 1, 500 + i, CardsOf(500 + i), active});
        if (!active) inactive.insert(500 + i);
    }
    LevelManager& levels = UseTables({{"Level_1", rows}, {"Level_4", rows}});

    auto check = [&](const std::optional<Level>& level, const std::string& where) {
        // The ASSERT leaves only the lambda, which is enough to keep the lines below from reading
        // an empty optional.
        ASSERT_TRUE(level) << where;
        EXPECT_FALSE(inactive.contains(level->Code)) << where << " dealt inactive code " << level->Code;
        EXPECT_EQ(level->Cards, CardsOf(level->Code)) << where;
    };
    // One started game takes the easy choice at difficulty 1 and three take the whole table, so
    // both ways of dealing are checked. Difficulty 4 draws from the whole table in both rounds.
    for (int games : {1, 3}) {
        SetGamesStarted(games);
        for (int i = 0; i < 200; ++i) {
            check(levels.Next(1), "next at difficulty 1");
            check(levels.Next(4), "next at difficulty 4");
        }
    }
    // Day numbers 1 to 366 wrapped at 40 active rows land on each active position several times,
    // so a year of daily deals covers the whole list.
    for (engine::DateTime day = engine::DateTime::Date(2024, 1, 1); day.year == 2024; day = day.AddDays(1)) {
        check(levels.Daily(1, day), day.ToMonthDayYear());
    }
}

// ---- row lookup ----

TEST_F(LevelManagerTest, GetLevelFindsTheRowByCodeNotById) {
    // Codes 1 and 2 sit on the rows with Ids 2 and 1, so a lookup by Id would find a row but
    // return the wrong cards. Level_10 repeats code 2 with other cards to catch a lookup in the
    // wrong table.
    LevelManager& levels = UseTables({{"Level_1",
                                       {{1, 2, "10,11"}, {2, 1, "20,21"}, {3, 123456789, "30"}, {4, -5, "40"},
                                        {5, 60, "50,51", 0}}},
                                      {"Level_10", {{1, 2, "7,8,9"}}}});
    struct Case {
        int difficult;
        int code;
        std::optional<int> id;
        std::string cards;
    };
    const std::vector<Case> cases = {
        {1, 2, 1, "10,11"},        {1, 1, 2, "20,21"},  {1, 123456789, 3, "30"}, {1, -5, 4, "40"},
        {1, 60, 5, "50,51"},       // inactive rows are still found by code
        {10, 2, 1, "7,8,9"},       // the table of the difficulty asked
        {1, 3, std::nullopt, ""},  // no row has that code, though a row has that Id
        {1, 0, std::nullopt, ""},  {2, 2, std::nullopt, ""}, {5, 2, std::nullopt, ""},
        {-1, 2, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<Level> level = levels.GetLevel(c.difficult, c.code);
        SCOPED_TRACE("difficulty " + std::to_string(c.difficult) + " code " + std::to_string(c.code));
        // Once both sides agree on whether there is a row, a missing level means that none was
        // expected, and the case ends there.
        ASSERT_EQ(level.has_value(), c.id.has_value());
        if (!level) continue;
        EXPECT_EQ(level->Id, *c.id);
        EXPECT_EQ(level->Code, c.code);
        EXPECT_EQ(level->Cards, c.cards);
    }
    // Unknown codes and difficulties are ordinary answers, so they must not log an error.
    EXPECT_TRUE(errors.empty());
}

// ---- the easy choice ----

// Draws scripted by the test; records the range of every draw.
class ScriptedRandom : public LevelRandom {
public:
    // The seed is irrelevant, since Below is overridden and never falls back to the base
    // generator.
    ScriptedRandom() : LevelRandom(0) {}
    // Answers the scripted values in order without fitting them to n, so the script itself must
    // stay in range. Running dry is recorded as a failure that does not stop the test; returning 0
    // lets the caller finish, as front() on an empty deque is undefined.
    int Below(int n) override {
        ranges.push_back(n);
        if (draws.empty()) {
            ADD_FAILURE() << "more draws than scripted";
            return 0;
        }
        const int value = draws.front();
        draws.pop_front();
        return value;
    }
    std::deque<int> draws;
    std::vector<int> ranges;
};

TEST_F(LevelManagerTest, EasyChoiceHandsOutTheFirst40PositionsOnceEachThenStartsOver) {
    // The five rows beyond the first 40 show that the easy choice ignores the rest of the table.
    LevelManager& levels = UseTables({{"Level_1", ActiveRows(45)}});
    const std::vector<int>& codes = levels.cache().at(1);
    ScriptedRandom random;
    // Choice k first draws the k positions already handed out, then a new one.
    for (int k = 0; k < LevelManager::kEasyCount; ++k) {
        // For k = 2 the script is 0, 1, 2: the first two are already taken and the third is new.
        // For k = 39 it takes all 40 draws, exactly the limit for 40 positions, so giving up one
        // draw earlier would fail here.
        for (int r = 0; r <= k; ++r) random.draws.push_back(r);
        EXPECT_EQ(levels.GetEasyIndex(1, codes, random), k);
        EXPECT_TRUE(random.draws.empty()) << "choice " << k << " stopped early or drew too few";
    }
    std::vector<int> handedOut = levels.easyPlayDict().at(1);
    std::sort(handedOut.begin(), handedOut.end());
    std::vector<int> all(LevelManager::kEasyCount);
    for (int i = 0; i < LevelManager::kEasyCount; ++i) all[i] = i;
    EXPECT_EQ(handedOut, all);
    EXPECT_EQ(CountLines("clear easy index"), 0);

    // The 41st choice empties the list, so a position handed out before is new again.
    random.draws = {39};
    EXPECT_EQ(levels.GetEasyIndex(1, codes, random), 39);
    EXPECT_EQ(levels.easyPlayDict().at(1), std::vector<int>{39});
    EXPECT_EQ(CountLines("clear easy index--------------------->1"), 1);

    // Every draw was over the 40 easiest positions, never all 45.
    EXPECT_TRUE(std::all_of(random.ranges.begin(), random.ranges.end(), [](int n) { return n == 40; }));
}

TEST_F(LevelManagerTest, EasyChoiceGivesUpAfterAsManyDrawsAsPositions) {
    LevelManager& levels = UseTables({{"Level_2", ActiveRows(3)}});
    const std::vector<int>& codes = levels.cache().at(2);
    ScriptedRandom random;
    // Positions are recorded in the order they are handed out, so the list becomes {1, 0} and
    // leaves only position 2 free.
    random.draws = {1, 0};
    EXPECT_EQ(levels.GetEasyIndex(2, codes, random), 1);
    EXPECT_EQ(levels.GetEasyIndex(2, codes, random), 0);

    // All three draws hit handed-out positions: the last one is answered and
    // not recorded a second time.
    random.draws = {0, 1, 1};
    EXPECT_EQ(levels.GetEasyIndex(2, codes, random), 1);
    EXPECT_TRUE(random.draws.empty());
    EXPECT_EQ(levels.easyPlayDict().at(2), (std::vector<int>{1, 0}));

    // This fills the list with 1, 0 and 2. The next call therefore starts by clearing it, and the
    // same draw counts as new.
    random.draws = {2};
    EXPECT_EQ(levels.GetEasyIndex(2, codes, random), 2);
    random.draws = {2};
    EXPECT_EQ(levels.GetEasyIndex(2, codes, random), 2);  // the list was emptied first
    EXPECT_EQ(levels.easyPlayDict().at(2), std::vector<int>{2});

    // Each difficulty keeps its own list.
    random.draws = {2};
    // The difficulty argument alone selects the list. The codes of Level_2 are passed along with
    // difficulty 10, although this database has no Level_10 table.
    EXPECT_EQ(levels.GetEasyIndex(10, codes, random), 2);
    EXPECT_EQ(levels.easyPlayDict().at(2), std::vector<int>{2});
    EXPECT_EQ(CountLines("clear easy index"), 1);
}

// The expected range is the smaller of the row count and 40; the cases with 40 and 41 rows sit on
// both sides of that limit.
struct EasyRangeCase {
    int rows;
    int easy;  // positions the easy choice may hand out
};

class LevelEasyRangeTest : public LevelManagerTest, public ::testing::WithParamInterface<EasyRangeCase> {};

TEST_P(LevelEasyRangeTest, EasyChoiceDrawsOnlyFromTheFirstPositions) {
    const EasyRangeCase c = GetParam();
    LevelManager& levels = UseTables({{"Level_1", ActiveRows(c.rows)}});
    SetGamesStarted(2);
    std::set<int> seen;
    // The list is emptied only once each easy position is in it, so a completed round has covered
    // them all. A round can take more deals than there are positions, because a choice that gives
    // up repeats one; twelve times the count leaves ample room. For 40 positions that is 480
    // deals.
    for (int i = 0; i < 12 * c.easy; ++i) {
        const int position = PositionOf(levels, 1, levels.Next(1));
        ASSERT_GE(position, 0);
        ASSERT_LT(position, c.easy);
        seen.insert(position);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.easy);
}

INSTANTIATE_TEST_SUITE_P(LevelRows, LevelEasyRangeTest,
                         ::testing::Values(EasyRangeCase{1, 1}, EasyRangeCase{25, 25}, EasyRangeCase{40, 40},
                                           EasyRangeCase{41, 40}, EasyRangeCase{300, 40}),
                         [](const auto& p) { return std::to_string(p.param.rows) + "Rows"; });

// ---- next deal: easy or from the whole table ----

struct ChoiceCase {
    int difficult;
    int gamesStarted;
    // True for up to two started games at a difficulty other than 4; the cases with 2 and 3 games
    // mark the boundary.
    bool easy;
};

class LevelNextChoiceTest : public LevelManagerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LevelNextChoiceTest, EasyForTheFirstTwoGamesExceptAtFourSuits) {
    const ChoiceCase c = GetParam();
    // With 120 rows only a third of the table is easy. 300 deals from the whole table would
    // practically never all stay below position 40, so the highest position tells the two ways of
    // dealing apart.
    constexpr int kRows = 120;
    const std::vector<Row> rows = ActiveRows(kRows);
    LevelManager& levels =
        UseTables({{"Level_1", rows}, {"Level_2", rows}, {"Level_4", rows}, {"Level_10", rows}, {"Level_11", rows}});
    SetGamesStarted(c.gamesStarted);
    int highest = -1;
    for (int i = 0; i < 300; ++i) {
        const std::optional<Level> level = levels.Next(c.difficult);
        const int position = PositionOf(levels, c.difficult, level);
        ASSERT_GE(position, 0);
        ASSERT_LT(position, kRows);
        EXPECT_EQ(level->Cards, CardsOf(level->Code));
        highest = std::max(highest, position);
    }
    if (c.easy) {
        EXPECT_LT(highest, LevelManager::kEasyCount);
        EXPECT_FALSE(levels.easyPlayDict().at(c.difficult).empty());
    } else {
        EXPECT_GE(highest, LevelManager::kEasyCount);
        // Deals from the whole table must not touch the record of easy positions, not even by
        // creating an empty entry.
        EXPECT_FALSE(levels.easyPlayDict().contains(c.difficult));
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelGames, LevelNextChoiceTest,
    ::testing::Values(ChoiceCase{1, 0, true}, ChoiceCase{1, 1, true}, ChoiceCase{1, 2, true},
                      ChoiceCase{1, 3, false}, ChoiceCase{1, 50, false}, ChoiceCase{2, 2, true},
                      ChoiceCase{2, 3, false}, ChoiceCase{4, 0, false}, ChoiceCase{4, 1, false},
                      ChoiceCase{4, 2, false}, ChoiceCase{10, 1, true}, ChoiceCase{10, 3, false},
                      ChoiceCase{11, 2, true}, ChoiceCase{11, 4, false}),
    [](const auto& p) {
        return "Difficulty" + std::to_string(p.param.difficult) + "Game" + std::to_string(p.param.gamesStarted);
    });

TEST_F(LevelManagerTest, TheGamesStartedAreAskedAtEveryDeal) {
    LevelManager& levels = UseTables({{"Level_1", ActiveRows(200)}});
    int games = 1;
    // Captured by reference, unlike in SetGamesStarted, so that changing the variable below
    // changes the provider's answer without installing a new one.
    LevelManager::SetGamesStartedProvider([&games] { return games; });
    for (int i = 0; i < 100; ++i) EXPECT_LT(PositionOf(levels, 1, levels.Next(1)), LevelManager::kEasyCount);
    // The instance stays the same. Had it kept the count from its creation, or from the first
    // deal, the next hundred deals would still be easy ones.
    games = 3;
    int highest = -1;
    for (int i = 0; i < 100; ++i) highest = std::max(highest, PositionOf(levels, 1, levels.Next(1)));
    EXPECT_GE(highest, LevelManager::kEasyCount);
}

TEST_F(LevelManagerTest, TheSeedFixesTheSequenceOfDeals) {
    const fs::path path = dir / "level.bytes";
    WriteDatabase(path, {{"Level_1", ActiveRows(100)}});
    auto deals = [&](int games) {
        // Each run needs a fresh instance: easy positions handed out earlier would alter the
        // sequence even with the same random numbers.
        LevelManager& levels = Use(path);
        SetGamesStarted(games);
        std::vector<int> codes;
        for (int i = 0; i < 30; ++i) codes.push_back(levels.Next(1)->Code);
        return codes;
    };
    // One game exercises the easy choice and five the whole table, as each uses the random numbers
    // in its own way.
    for (int games : {1, 5}) {
        LevelManager::SetRandomSeed(7);
        const std::vector<int> first = deals(games);
        // The seed is not set again before this second run, so a new instance has to start over
        // from the seed last set and not continue the earlier sequence.
        EXPECT_EQ(deals(games), first) << games;
        LevelManager::SetRandomSeed(8);
        EXPECT_NE(deals(games), first) << games;
    }
}

// ---- daily deal ----

struct DailyCase {
    const char* name;
    int rows;
    engine::DateTime date;
    int position;  // -1: no deal
};

class LevelDailyTest : public LevelManagerTest, public ::testing::WithParamInterface<DailyCase> {};

TEST_P(LevelDailyTest, DayOfYearWrappedByTheNumberOfActiveRows) {
    const DailyCase c = GetParam();
    // An inactive row before every active one: positions count active rows only.
    std::vector<Row> rows;
    // For i = 0 this adds Id 1 with inactive code 90000 and Id 2 with active code 5000, so
    // position p must answer code 5000 + p. Counting inactive rows would shift the result at once.
    for (int i = 0; i < c.rows; ++i) {
        rows.push_back({2 * i + 1, 90000 + i, CardsOf(90000 + i), 0});
        rows.push_back({2 * i + 2, 5000 + i, CardsOf(5000 + i)});
    }
    const fs::path path = dir / "level.bytes";
    WriteDatabase(path, {{"Level_2", rows}, {"Level_11", rows}});

    for (int difficult : {2, 11}) {
        // Seeds 1 and 2 come with 3 and 6 started games, and each pass works on a new instance, so
        // agreement cannot come from an earlier answer being kept.
        for (std::uint64_t seed : {1u, 2u}) {
            // Every player gets the same deal, whatever the random state or
            // the number of games.
            LevelManager::SetRandomSeed(seed);
            SetGamesStarted(static_cast<int>(seed) * 3);
            LevelManager& levels = Use(path);
            const std::optional<Level> level = levels.Daily(difficult, c.date);
            SCOPED_TRACE("difficulty " + std::to_string(difficult) + " seed " + std::to_string(seed));
            if (c.position < 0) {
                EXPECT_FALSE(level);
                continue;
            }
            ASSERT_TRUE(level);
            EXPECT_EQ(level->Code, 5000 + c.position);
            EXPECT_EQ(level->Cards, CardsOf(5000 + c.position));
            EXPECT_EQ(levels.Daily(difficult, c.date)->Code, level->Code);
        }
    }
    // Neither an impossible date nor a table without active rows is reported as an error.
    EXPECT_TRUE(errors.empty());
}

// The last day of 2024 is day 366: with 367 rows it gives 366, with 366 rows 0, and with 100 rows
// 66. 9 April 2023 is day 31 + 28 + 31 + 9 = 99. As 1 January is day 1, position 0 is reached only
// by wrapping, so with 400 rows no date picks it. 29 February 2023 does not exist and yields no
// deal.
INSTANTIATE_TEST_SUITE_P(
    LevelDates, LevelDailyTest,
    ::testing::Values(DailyCase{"FirstOfJanuaryIsTheSecondRow", 400, engine::DateTime::Date(2023, 1, 1), 1},
                      DailyCase{"LastDayOfCommonYear", 400, engine::DateTime::Date(2023, 12, 31), 365},
                      DailyCase{"LastDayOfLeapYear", 400, engine::DateTime::Date(2024, 12, 31), 366},
                      DailyCase{"LeapDay", 400, engine::DateTime::Date(2024, 2, 29), 60},
                      DailyCase{"FirstOfMarchInLeapYear", 400, engine::DateTime::Date(2024, 3, 1), 61},
                      DailyCase{"FirstOfMarchInCommonYear", 400, engine::DateTime::Date(2023, 3, 1), 60},
                      DailyCase{"TimeOfDayIgnored", 400, engine::DateTime{2024, 12, 31, 23, 59, 59}, 366},
                      DailyCase{"LastDayOfLeapYearWith367Rows", 367, engine::DateTime::Date(2024, 12, 31), 366},
                      DailyCase{"LastDayOfLeapYearWith366RowsWraps", 366, engine::DateTime::Date(2024, 12, 31), 0},
                      DailyCase{"DayBeforeWith366Rows", 366, engine::DateTime::Date(2024, 12, 30), 365},
                      DailyCase{"LastDayOfCommonYearWith365RowsWraps", 365, engine::DateTime::Date(2023, 12, 31),
                                0},
                      DailyCase{"LastDayOfLeapYearWith100Rows", 100, engine::DateTime::Date(2024, 12, 31), 66},
                      DailyCase{"Day99With100Rows", 100, engine::DateTime::Date(2023, 4, 9), 99},
                      DailyCase{"Day100With100RowsWraps", 100, engine::DateTime::Date(2023, 4, 10), 0},
                      DailyCase{"OneRow", 1, engine::DateTime::Date(2024, 7, 4), 0},
                      DailyCase{"NotADate", 400, engine::DateTime::Date(2023, 2, 29), -1},
                      DailyCase{"NoActiveRows", 0, engine::DateTime::Date(2024, 1, 1), -1}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- databases that cannot be used ----

struct BrokenCase {
    const char* name;
    // Puts the unusable thing at the given path, or leaves the path empty when the case is about a
    // missing file.
    std::function<void(const fs::path&)> make;
};

class LevelBrokenDatabaseTest : public LevelManagerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(LevelBrokenDatabaseTest, AnswersNothingAndLogsOneError) {
    const fs::path path = dir / "level.bytes";
    GetParam().make(path);
    const bool existed = fs::exists(path);
    // Only regular files are read: opening a FIFO for reading would wait for a writer that never
    // comes, and a folder has no bytes to compare.
    const std::string before = existed && fs::is_regular_file(path) ? ReadBytes(path) : "";

    LevelManager& levels = Use(path);
    // The queries are repeated over rounds, game counts and difficulties so that the check for
    // exactly one error below proves that the fault is logged once, and not for each query or each
    // table.
    for (int round = 0; round < 2; ++round) {
        for (int games : {1, 5}) {
            SetGamesStarted(games);
            for (int difficult : {1, 2, 4, 10, 11}) {
                EXPECT_FALSE(levels.Next(difficult)) << difficult;
                EXPECT_FALSE(levels.Daily(difficult, engine::DateTime::Date(2024, 1, 1))) << difficult;
                EXPECT_FALSE(levels.GetLevel(difficult, 1000)) << difficult;
                EXPECT_TRUE(levels.GetLevelsCode(difficult).empty()) << difficult;
            }
        }
    }
    // Both outcomes are accepted: no lists at all, or lists that are all empty.
    EXPECT_TRUE(levels.cache().empty() ||
                std::all_of(levels.cache().begin(), levels.cache().end(), [](const auto& e) { return e.second.empty(); }));
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];

    // Nothing is created or changed.
    EXPECT_EQ(fs::exists(path), existed);
    if (existed && fs::is_regular_file(path)) {
        EXPECT_EQ(ReadBytes(path), before);
    }
}

void MakeDamagedPages(const fs::path& path) {
    WriteDatabase(path, {{"Level_1", ActiveRows(400)}, {"Level_2", ActiveRows(400)}});
    std::string bytes = ReadBytes(path);
    const size_t pageSize = 4096;
    ASSERT_GT(bytes.size(), 4 * pageSize);
    // The first 4096 bytes stay intact, and with them the header and the start of the schema. The
    // file still looks like a database, and the damage shows only when rows are read. The
    // overwritten bytes depend on their index alone, so each run damages the file in the same way.
    for (size_t i = pageSize; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteBytes(path, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    LevelFiles, LevelBrokenDatabaseTest,
    ::testing::Values(
        BrokenCase{"MissingFile", [](const fs::path&) {}},
        BrokenCase{"EmptyFile", [](const fs::path& p) { WriteBytes(p, ""); }},
        BrokenCase{"DatabaseWithoutTables", [](const fs::path& p) { WriteDatabase(p, {}, {"PRAGMA user_version = 3"}); }},
        BrokenCase{"OnlyOtherTables",
                   [](const fs::path& p) {
                       WriteDatabase(p, {{"Level_3", ActiveRows(3)}}, {"CREATE TABLE prefs (key TEXT, value TEXT)"});
                   }},
        BrokenCase{"TextFile", [](const fs::path& p) { WriteBytes(p, std::string(5000, 'x') + "\nnot a database\n"); }},
        BrokenCase{"TruncatedHeader",
                   [](const fs::path& p) {
                       WriteDatabase(p, {{"Level_1", ActiveRows(10)}});
                       // An SQLite header takes 100 bytes, so 60 keep the opening signature but
                       // not a complete header.
                       WriteBytes(p, ReadBytes(p).substr(0, 60));
                   }},
        BrokenCase{"DamagedPages", MakeDamagedPages},
        BrokenCase{"TablesOfAnotherShape",
                   [](const fs::path& p) {
                       // Level_1 lacks Cards and Active, and Level_2 lacks Code. The names are
                       // right but neither table can be used, and the two together may still log
                       // only one error.
                       WriteDatabase(p, {}, {"CREATE TABLE Level_1 (Id INTEGER PRIMARY KEY, Code INTEGER)",
                                             "CREATE TABLE Level_2 (Id INTEGER PRIMARY KEY, Cards TEXT, Active INT)",
                                             "INSERT INTO Level_1 (Id, Code) VALUES (1, 1000)"});
                   }},
        BrokenCase{"Folder", [](const fs::path& p) { fs::create_directories(p); }},
        BrokenCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- where the database is looked for ----

TEST_F(LevelManagerTest, DefaultDatabaseLiesInTheExecutablesAssets) {
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const fs::path beside = exe.parent_path() / "assets" / "levels" / "level.bytes";
    // Nothing beside a test program (nor an installed one): the packaged files found from the executable.
    ASSERT_FALSE(fs::exists(beside));
    const fs::path packaged = fs::path(engine::Resources::AssetRoot()) / "levels" / "level.bytes";
    // Both existence checks come before the comparison, so equal paths cannot pass while pointing
    // at nothing.
    ASSERT_TRUE(fs::exists(packaged));
    EXPECT_EQ(fs::path(LevelManager::DefaultDatabasePath()), packaged);

    LevelManager::SetDatabasePath("");
    EXPECT_EQ(LevelManager::Instance().DatabasePath(), LevelManager::DefaultDatabasePath());
}

}  // namespace
