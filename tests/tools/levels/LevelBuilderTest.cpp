/*
 * Builds level libraries from small sets of solved deals and checks the database, the log and the
 * error list that come out. SmallLibrary writes the source files and runs the build. Db then reads
 * the result with plain SQLite, while LevelManager reads it the way the game does. The rejection
 * tests spoil one source at a time and check that an existing library stays untouched.
 * LevelManager is process-wide, so the tests using it reset it before and after.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

#include "flow/autoplay/SolutionCode.h"
#include "flow/level/LevelManager.h"
#include "tests/tools/levels/LevelsFixture.h"

namespace {

using levels_test::Entries;
using levels_test::Entry;
using levels_test::TempFolder;
namespace fs = levels_test::fs;

// Source file to difficulty number. The number also names the table, so brisko_1.txt fills
// Level_10.
const std::map<std::string, int> kTables{{"spider_1.txt", 1}, {"spider_2.txt", 2}, {"spider_4.txt", 4},
                                         {"brisko_1.txt", 10}, {"brisko_2.txt", 11}};

// Compared character by character with the statement SQLite stores, so spacing and quoting count.
// The width 305 is exactly what the ids 0 to 103 take when joined by commas: 10 + 180 + 12 digits
// and 103 commas.
std::string ExpectedCreate(const std::string& table) {
    return "CREATE TABLE \"" + table +
           "\" (\"Id\" INTEGER PRIMARY KEY, \"Code\" INTEGER NOT NULL, \"Step\" INTEGER NOT NULL, \"Cards\" "
           "varchar(305) NOT NULL, \"Active\" INTEGER NOT NULL DEFAULT 1)";
}

struct DbRow {
    int id, code, step;
    std::string cards;
    int active;
};

// A read-only view of the built file that does not go through the game's own reader, so an error
// shared by builder and game cannot hide.
struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~Db() { sqlite3_close(db); }
    std::string Schema(const std::string& table) {
        std::string out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement, so it is copied into the string before finalize frees
        // it.
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    std::vector<DbRow> Rows(const std::string& table) {
        std::vector<DbRow> out;
        sqlite3_stmt* st = nullptr;
        // A table name cannot be a bound parameter in SQL, so it is joined into the text here,
        // while Schema can bind it as a plain value.
        std::string sql = "SELECT Id, Code, Step, Cards, Active FROM " + table + " ORDER BY Id";
        // An absent table fails to prepare and gives no rows. The statement is then still null, so
        // there is nothing to finalize.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                           reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), sqlite3_column_int(st, 4)});
        sqlite3_finalize(st);
        return out;
    }
};

// The card ids as the Cards column holds them: 7, 12 and 3 become "7,12,3".
std::string Join(const Entry& e) {
    std::string s;
    for (const auto& c : e["cards"]) {
        if (!s.empty()) s += ',';
        s += std::to_string(c.get<int>());
    }
    return s;
}

// The entries in library order: by rate, then steps, ties as in the file.
Entries LibraryOrder(Entries e) {
    // Stability matters because the position decides the row Id. Rate and steps of (2,90),
    // (1,120), (1,95) come out as (1,95), (1,120), (2,90), and equal pairs keep their file order.
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) {
        return std::make_tuple(a["difficultyRate"].get<int>(), a["steps"].get<int>()) <
               std::make_tuple(b["difficultyRate"].get<int>(), b["steps"].get<int>());
    });
    return e;
}

// Directory order is unspecified, so the result suits comparison with an empty list or a single
// name.
std::vector<std::string> FilesIn(const levels_test::fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& f : levels_test::fs::directory_iterator(dir)) names.push_back(f.path().filename().string());
    return names;
}

// The small library's sources written to a fresh folder, and the file it is
// built into.
struct SmallLibrary {
    // The order of the members matters: db is built from out, and the tests unpack all five by
    // position, so a new or moved member means changing every such binding.
    TempFolder src, out;
    std::map<std::string, Entries> sources = levels_test::SmallSources();
    fs::path db = out / "level.bytes";
    std::ostringstream log;
    SmallLibrary() { levels_test::WriteSources(src.path(), sources); }
    levels::BuildResult Build() { return levels_test::Build(src.path(), db, log); }
};

// ---------------------------------------------------------------- a good build

TEST(LevelBuilder, WritesEveryTableWithTheLibrarySchemaEasiestDealsFirst) {
    SmallLibrary lib;
    auto& [src, out, sources, db, log] = lib;
    // The old content is no database, so the build has to replace the file and cannot add to it.
    levels_test::WriteText(db, "an older library");
    levels::BuildResult r = lib.Build();
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"level.bytes"}) << "no temporary file is left";

    Db reader(db.string());
    for (const auto& [file, difficulty] : kTables) {
        SCOPED_TRACE(file);
        const std::string table = "Level_" + std::to_string(difficulty);
        EXPECT_EQ(reader.Schema(table), ExpectedCreate(table));
        Entries sorted = LibraryOrder(sources.at(file));
        // The window for four suits is sorted positions 1 to 2, counted from zero. Row Id 1 is
        // therefore sorted[1] and Id 2 is sorted[2], while the easiest deal is left out. The other
        // tables take every deal.
        size_t first = difficulty == 4 ? 1 : 0;
        size_t count = difficulty == 4 ? 2 : sorted.size();
        std::vector<DbRow> rows = reader.Rows(table);
        ASSERT_EQ(rows.size(), count);
        for (size_t k = 0; k < rows.size(); ++k) {
            const Entry& e = sorted[first + k];
            // Ids count from 1 without gaps, wherever the window starts.
            EXPECT_EQ(rows[k].id, static_cast<int>(k) + 1);
            EXPECT_EQ(rows[k].code, e["id"].get<int>());
            EXPECT_EQ(rows[k].step, e["steps"].get<int>());
            EXPECT_EQ(rows[k].cards, Join(e));
            EXPECT_LE(rows[k].cards.size(), 305u);
            EXPECT_EQ(rows[k].active, 1);
        }
        // The line break closes the number, so a count of 3 cannot match a logged 30.
        EXPECT_NE(log.str().find("list_" + std::to_string(difficulty) + " : " + std::to_string(count) + "\n"),
                  std::string::npos);
    }
}

// Only the four-suit rows carry their winning line in the database: each row
// of Level_4 has one, and it decodes to the moves of the source file.
TEST(LevelBuilder, StoresTheFourSuitSolutionsCompactlyBesideTheirRows) {
    SmallLibrary lib;
    auto& [src, out, sources, db, log] = lib;
    levels::BuildResult r = lib.Build();
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());

    Db reader(db.string());
    EXPECT_EQ(reader.Schema("Solution_4"),
              "CREATE TABLE \"Solution_4\" (\"Code\" INTEGER PRIMARY KEY, \"Moves\" BLOB NOT NULL)");
    // Schema finds no row for an absent table, which shows that the other difficulties have no
    // solution table.
    for (int difficulty : {1, 2, 10, 11}) EXPECT_EQ(reader.Schema("Solution_" + std::to_string(difficulty)), "");

    // Drops any instance an earlier test left behind, so that the next one works on this library.
    LevelManager::ResetInstance();
    LevelManager::SetDatabasePath(db.string());
    LevelManager& library = LevelManager::Instance();
    EXPECT_TRUE(library.HasSolutions(4));
    EXPECT_FALSE(library.HasSolutions(1));
    // Rows are sorted and windowed, so a row's position says nothing about its source entry. The
    // code, which is the entry's id, links the two.
    std::map<int, Entry> byCode;
    for (const Entry& e : sources.at("spider_4.txt")) byCode[e["id"].get<int>()] = e;
    const std::vector<DbRow> rows = reader.Rows("Level_4");
    ASSERT_EQ(rows.size(), 2u);
    size_t bytes = 0;
    for (const DbRow& row : rows) {
        SCOPED_TRACE("deal " + std::to_string(row.code));
        auto blob = library.GetSolution(4, row.code);
        ASSERT_TRUE(blob);
        // The sum is checked below against both the build result and the log line.
        bytes += blob->size();
        std::string error;
        auto moves = solution_code::Decode(*blob, &error);
        ASSERT_TRUE(moves) << error;
        std::vector<std::string> texts;
        // Turning the decoded moves back into text lets them be compared with the source file
        // directly, in number, order and content.
        for (const MoveRecord& m : *moves) texts.push_back(m.ToMoveText());
        EXPECT_EQ(texts, byCode.at(row.code)["moves"].get<std::vector<std::string>>());
    }
    EXPECT_FALSE(library.GetSolution(4, 12345)) << "a code without a row has no solution";
    ASSERT_EQ(r.solutionBytes.size(), 1u);
    EXPECT_EQ(r.solutionBytes[0], std::make_pair(4, bytes));
    EXPECT_NE(log.str().find("solutions_4 : 2 (" + std::to_string(bytes) + " bytes)\n"), std::string::npos) << log.str();
    LevelManager::ResetInstance();
    LevelManager::SetDatabasePath("");
}

// ---------------------------------------------------------------- rejections

struct RejectCase {
    std::string name;
    std::string file;
    int entry;  // -1: the file as a whole
    // Edits the parsed entries, or fills the text to replace the whole file when the damage cannot
    // be expressed as entries.
    std::function<void(Entries&, std::string& text)> spoil;
    std::string reason;  // part of the message
    std::string idText = {};  // how the message names the id when it is no int; empty: the id itself
};

// The test library finds this by argument lookup, so it must stay in the namespace of RejectCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

// Index of the first move whose text starts with M, or -1 when there is none. The caller uses it
// as an index, so the chosen entry needs such a move.
int FirstDeal(const Entry& e) {
    const auto& m = e["moves"];
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k].get<std::string>()[0] == 'M') return static_cast<int>(k);
    return -1;
}

// Each case breaks one rule only, because the test accepts a single error. CardTwice, for
// instance, overwrites a card and leaves the count right. The number limits lie one step outside:
// 2147483648 is one above the largest int and -2147483649 one below the smallest. Where the id
// itself is out of range, the message shows a question mark in its place.
const RejectCase kRejects[] = {
    {"NotJson", "brisko_2.txt", -1, [](Entries& e, std::string& t) { t = levels_test::FileText(e).substr(0, 90); },
     "not JSON"},
    {"NotAnArray", "spider_2.txt", -1, [](Entries&, std::string& t) { t = "{\"id\": 1}"; }, "not a JSON array"},
    {"CardTwice", "spider_1.txt", 1, [](Entries& e, std::string&) { e[1]["cards"][5] = e[1]["cards"][6]; },
     "appears twice"},
    {"CardMissing", "brisko_1.txt", 2, [](Entries& e, std::string&) { e[2]["cards"].erase(e[2]["cards"].size() - 1); },
     "47 cards instead of the 48 ids"},
    {"CardOfTheOtherVariant", "brisko_2.txt", 0, [](Entries& e, std::string&) { e[0]["cards"][0] = 48; },
     "card id 48 is not one of the ids 0 to 47"},
    {"DuplicateCode", "spider_2.txt", 1, [](Entries& e, std::string&) { e[1]["id"] = e[0]["id"]; },
     "is already used by entry 0"},
    {"BuiltInCode", "spider_1.txt", 0, [](Entries& e, std::string&) { e[0]["id"] = 99999; }, "code 99999"},
    {"WrongDifficulty", "brisko_1.txt", 3, [](Entries& e, std::string&) { e[3]["difficulty"] = 11; },
     "difficulty 11 in a file of difficulty 10"},
    {"MissingMoves", "brisko_1.txt", 0, [](Entries& e, std::string&) { e[0].erase("moves"); }, "'moves' is missing"},
    {"RateNotAnInteger", "spider_1.txt", 2, [](Entries& e, std::string&) { e[2]["difficultyRate"] = 2.5; },
     "'difficultyRate' is missing or not an integer"},
    {"StepsDisagree", "spider_2.txt", 0,
     [](Entries& e, std::string&) { e[0]["steps"] = e[0]["steps"].get<int>() + 1; }, "'steps' is"},
    {"NotAMoveText", "spider_1.txt", 1, [](Entries& e, std::string&) { e[1]["moves"][0] = "T:3-5"; },
     "'T:3-5' is not a move text"},
    {"CutShort", "spider_4.txt", 2,
     [](Entries& e, std::string&) {
         // The step count is lowered along with the moves. Otherwise the entry would also break
         // the rule that StepsDisagree covers.
         e[2]["moves"].erase(e[2]["moves"].size() - 1);
         e[2]["steps"] = e[2]["moves"].size();
     },
     "after the last move the game is not won"},
    {"FaceDownPickUp", "brisko_2.txt", 1, [](Entries& e, std::string&) { e[1]["moves"][0] = "T:0-0-1"; },
     "move 1 'T:0-0-1': card 0 of pile 0 cannot be picked up"},
    {"IdBeyondSixtyFourBits", "spider_1.txt", 1,
     [](Entries& e, std::string&) { e[1]["id"] = 18446744073709551615ULL; }, "'id' is out of range: 18446744073709551615", "?"},
    {"IdBeyondAnInt", "brisko_1.txt", 4, [](Entries& e, std::string&) { e[4]["id"] = 2147483648LL; },
     "'id' is out of range: 2147483648", "?"},
    {"StepsBelowAnInt", "spider_2.txt", 2, [](Entries& e, std::string&) { e[2]["steps"] = -2147483649LL; },
     "'steps' is out of range"},
    {"CardIdBeyondSixtyFourBits", "brisko_2.txt", 1,
     [](Entries& e, std::string&) { e[1]["cards"][3] = 18446744073709551615ULL; },
     "card id 18446744073709551615 is out of range"},
    {"DealFromTheWrongPile", "spider_1.txt", 2,
     [](Entries& e, std::string&) { e[2]["moves"][FirstDeal(e[2])] = "M:18"; },
     "'M:18': the next deal comes from stock pile 22"},
};

class LevelBuilderRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(LevelBuilderRejects, NamesTheFileAndEntryAndWritesNothing) {
    const RejectCase& c = GetParam();
    SmallLibrary lib;
    auto& [src, out, sources, db, log] = lib;
    // A copy, so the edits reach only the file written below. Its entries also supply the id for
    // the expected message.
    Entries spoilt = sources.at(c.file);
    std::string text;
    c.spoil(spoilt, text);
    levels_test::WriteText(src / c.file, text.empty() ? levels_test::FileText(spoilt) : text);
    // Stands in for a library already in use, which must survive the failed build byte for byte.
    levels_test::WriteText(db, "the library in use");

    levels::BuildResult r = lib.Build();
    EXPECT_FALSE(r.ok);
    std::string prefix = c.file + ": ";
    // With entry 1 and id 7 the message must start "spider_1.txt: entry 1 (id 7): ". A fault of
    // the whole file has only the file name.
    if (c.entry >= 0)
        prefix += "entry " + std::to_string(c.entry) + " (id " +
                  (c.idText.empty() ? std::to_string(spoilt[c.entry]["id"].get<int>()) : c.idText) + "): ";
    // A match at position 0 means the message starts with the prefix, while the reason may stand
    // anywhere in it.
    auto named = std::find_if(r.errors.begin(), r.errors.end(), [&](const std::string& e) {
        return e.rfind(prefix, 0) == 0 && e.find(c.reason) != std::string::npos;
    });
    EXPECT_NE(named, r.errors.end()) << "wanted '" << prefix << "..." << c.reason << "', got:\n"
                                     << ::testing::PrintToString(r.errors);
    // Follow-on errors are not allowed either. CutShort leaves two good four-suit deals where the
    // window needs three, and still only the cut entry may be reported.
    EXPECT_EQ(r.errors.size(), 1u) << "only the spoilt entry is at fault: " << ::testing::PrintToString(r.errors);
    EXPECT_EQ(levels_test::ReadText(db), "the library in use");
    EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"level.bytes"});
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, LevelBuilderRejects, ::testing::ValuesIn(kRejects),
                         [](const auto& p) { return p.param.name; });

// A source that is no regular file is refused at once: a FIFO without a
// writer would otherwise hold the build for ever.
TEST(LevelBuilder, SourceThatIsNoRegularFileIsRefused) {
    const std::pair<const char*, std::function<void(const fs::path&)>> kinds[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const auto& [kind, make] : kinds) {
        TempFolder src, out;
        levels_test::WriteSources(src.path(), levels_test::SmallSources());
        // The good file has to go first, since neither a FIFO nor a folder can be made at a path
        // that is taken.
        fs::remove(src / "spider_2.txt");
        make(src / "spider_2.txt");
        levels::BuildOptions o = levels_test::SmallOptions(src.path(), out / "level.bytes");
        std::ostringstream log;
        levels::BuildResult r = levels::BuildLibrary(o, log);
        EXPECT_FALSE(r.ok) << kind;
        EXPECT_EQ(r.errors, std::vector<std::string>{"spider_2.txt: " + (src / "spider_2.txt").string() +
                                                     " is not a regular file"})
            << kind;
        // The folder started empty, so even a leftover temporary file would show here.
        EXPECT_TRUE(FilesIn(out.path()).empty()) << kind;
    }
}

TEST(LevelBuilder, TooFewFourSuitDealsForTheRowsTakenIsRejected) {
    TempFolder src, out;
    levels_test::WriteSources(src.path(), levels_test::SmallSources());
    levels::BuildOptions o = levels_test::SmallOptions(src.path(), out / "level.bytes");
    // Positions count from zero, so 1 to 3 needs four deals, and the three in the file reach only
    // position 2.
    o.windows = {{4, levels::RowWindow{1, 3}}};
    std::ostringstream log;
    levels::BuildResult r = levels::BuildLibrary(o, log);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "spider_4.txt: 3 solved deals, but the library takes sorted positions 1 to 3, so it needs at least 4");
    EXPECT_TRUE(FilesIn(out.path()).empty());
}

// The command: the shipped rows of four suits (5000 to 9999) and its exit status.
TEST(LevelBuilderCommand, RejectsAndExitsNonZeroWithoutWriting) {
    SmallLibrary lib;
    auto& [src, out, sources, db, log] = lib;
    // A second fault in another file. Both messages are expected from one run, so checking must go
    // on after the first bad file.
    sources["brisko_1.txt"][1]["id"] = sources["brisko_1.txt"][0]["id"];
    // The constructor has already written the good sources, so the changed set is written over
    // them.
    levels_test::WriteSources(src.path(), sources);
    auto r = levels_test::RunCommand(std::string(SPIDER_LEVELS_PATH) + " --source " + src.path().string() + " --out " +
                                     db.string());
    // Status 1 means the sources were rejected. A command line without its source folder gives 2
    // instead, as checked at the end.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("spider_4.txt: 3 solved deals, but the library takes sorted positions 5000 to 9999, so it "
                            "needs at least 10000"),
              std::string::npos)
        << r.output;
    const std::string id = std::to_string(sources["brisko_1.txt"][0]["id"].get<int>());
    EXPECT_NE(r.output.find("brisko_1.txt: entry 1 (id " + id + "): code " + id + " is already used by entry 0"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(FilesIn(out.path()).empty());

    EXPECT_EQ(levels_test::RunCommand(std::string(SPIDER_LEVELS_PATH) + " --out " + db.string()).status, 2)
        << "the source folder is required";
}

// ---------------------------------------------------------------- the easy choice on a built library

TEST(BuiltLibrary, NewPlayersGetDealsAmongTheFortyLowestRated) {
    SmallLibrary lib;
    auto& [src, out, sources, db, log] = lib;
    ASSERT_TRUE(lib.Build().ok);

    Entries sorted = LibraryOrder(sources.at("brisko_1.txt"));
    // With hardly more than forty deals, nearly any pick would pass and the test would prove
    // little.
    ASSERT_GT(sorted.size(), 45u) << "too few deals for the forty easiest to be a choice";
    auto key = [](const Entry& e) { return std::make_pair(e["difficultyRate"].get<int>(), e["steps"].get<int>()); };
    // Includes all deals that tie with the fortieth, sorted[39], on rate and steps. The set can
    // thus exceed forty, and the test does not depend on how ties are cut.
    std::set<int> easiest;
    for (const Entry& e : sorted)
        if (key(e) <= key(sorted[39])) easiest.insert(e["id"].get<int>());

    LevelManager::ResetInstance();
    LevelManager::SetDatabasePath(db.string());
    // A fixed count of two started games makes the player a new one for the choice of deal.
    LevelManager::SetGamesStartedProvider([] { return 2; });
    // A fixed seed gives the same forty draws on each run, so the spread checked below does not
    // vary by chance.
    LevelManager::SetRandomSeed(5);
    std::set<int> handedOut;
    for (int game = 0; game < 40; ++game) {
        auto level = LevelManager::Instance().Next(10);
        ASSERT_TRUE(level);
        EXPECT_TRUE(easiest.count(level->Code)) << "deal " << level->Code << " is not among the forty easiest";
        handedOut.insert(level->Code);
    }
    // Repeats are allowed, but more than half of the forty draws must differ, which rules out a
    // choice stuck on a few deals.
    EXPECT_GT(handedOut.size(), 20u);
    // The path, provider and seed are process-wide too, so they are put back for the tests that
    // follow.
    LevelManager::ResetInstance();
    LevelManager::SetDatabasePath("");
    LevelManager::SetGamesStartedProvider({});
    LevelManager::SetRandomSeed(std::nullopt);
}

}  // namespace
