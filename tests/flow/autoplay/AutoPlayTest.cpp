/*
 * Plays stored solutions back and checks that each ends in a won game with one step per stored
 * move. A small library, built once from known solved deals, supplies a level database and a
 * folder of solution files. Some tests run the command-line game on a script and read its answers
 * as JSON lines. Others start the game inside the test process, post messages and advance the
 * engine until it is quiet. The expected step counts come from the same sources the library was
 * built from, so a test first learns which deal it landed on and then looks that deal up.
 */
#include "flow/autoplay/AutoPlay.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/AppFixture.h"
#include "tests/tools/levels/LevelsFixture.h"

namespace {

using levels_test::Entries;
using levels_test::TempFolder;

// One small library and the solution folder made from the same solved deals,
// as the shipped pair is.
struct Library {
    // Must stay the first member: db and solutions are initialised from it, and members are
    // initialised in the order they are declared.
    TempFolder folder;
    std::map<std::string, Entries> sources = levels_test::SmallSources();
    levels_test::fs::path db = folder / "level.bytes";
    levels_test::fs::path solutions = folder / "solutions";

    // Only four of the sources are also written as solution files. The four-suit deals are left
    // out on purpose, so a playback of one has to take its moves from the database.
    Library() {
        levels_test::fs::create_directories(folder / "src");
        levels_test::fs::create_directories(solutions);
        levels_test::WriteSources(folder / "src", sources);
        for (const char* f : {"spider_1.txt", "spider_2.txt", "brisko_1.txt", "brisko_2.txt"})
            levels_test::WriteText(solutions / f, levels_test::FileText(sources.at(f)));
        std::ostringstream log;
        levels::BuildResult r = levels_test::Build(folder / "src", db, log);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // build is recorded here and the tests that follow run into the incomplete library.
        if (!r.ok) ADD_FAILURE() << "the test library did not build: " << ::testing::PrintToString(r.errors);
    }
    // The steps of the stored solution of `code`, or -1.
    int Steps(const std::string& file, int code) const {
        // The file must be one of the sources, because at() throws for an unknown name; only an
        // unknown code gives -1. Callers therefore assert that the result is above 0 before they
        // compare with it.
        for (const auto& e : sources.at(file))
            if (e["id"].get<int>() == code) return e["steps"].get<int>();
        return -1;
    }
};

// Built on the first call and shared by the tests after it, so no test may change its files. A
// test that needs a damaged or replaceable database works on a copy.
Library& SharedLibrary() {
    static Library* lib = new Library();  // kept to the end of the process, like the packaged files
    return *lib;
}

// Runs the script in a data folder of its own, so no saved game or statistics pass from one run to
// the next. The result holds one entry per output line that is JSON, in script order; tests rely
// on that order to match an answer to its command.
std::vector<nlohmann::json> RunCli(const std::string& script, bool developer) {
    Library& lib = SharedLibrary();
    TempFolder run;
    levels_test::WriteText(run / "script.txt", script);
    std::string cmd = std::string(SPIDER_CLI_PATH) + (developer ? " --developer" : "") + " --data " +
                      (run / "data").string() + " --levels " + lib.db.string() + " --solutions " +
                      lib.solutions.string() + " --script " + (run / "script.txt").string() + " 2>/dev/null";
    auto r = levels_test::RunCommand(cmd);
    EXPECT_EQ(r.status, 0);
    std::vector<nlohmann::json> answers;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions switched off, a line that is no JSON comes back as a discarded value and
        // is skipped instead of ending the test.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) answers.push_back(std::move(j));
    }
    return answers;
}

struct PlaybackCase {
    std::string name;
    std::string script;  // lands on a deal of the library; `solve` follows
    int difficulty;
    std::string file;  // the solution file of that difficulty
};

// GoogleTest calls this to show the parameter in its messages, which would otherwise be a dump of
// the object's bytes.
void PrintTo(const PlaybackCase& c, std::ostream* os) { *os << c.name; }

class AutoPlayCliSolve : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(AutoPlayCliSolve, PlaysTheStoredSolutionToAWonGame) {
    const PlaybackCase& c = GetParam();
    // Since solve is appended as the last command, the last answer belongs to it and the one
    // before to the command that chose the deal. The size check must come first, as size() - 2 is
    // unsigned and would wrap around for fewer than two answers.
    auto answers = RunCli(c.script + "solve\n", true);
    ASSERT_GE(answers.size(), 2u);
    const auto& before = answers[answers.size() - 2];
    const auto& last = answers.back();
    ASSERT_EQ(last["cmd"], "solve");
    ASSERT_EQ(last["ok"], true) << last.dump();
    EXPECT_EQ(last["difficulty"], c.difficulty);
    const int code = last["levelCode"].get<int>();
    EXPECT_EQ(before["levelCode"], code) << "the playback stays on the deal it was asked for";
    // The deal number is taken from the answer, not fixed in the case, so a change in which deal a
    // date or a new game picks does not break the test as long as the deal is in the named source.
    const int steps = SharedLibrary().Steps(c.file, code);
    ASSERT_GT(steps, 0) << "deal " << code << " has no stored solution";
    EXPECT_EQ(last["isWin"], true);
    EXPECT_EQ(last["state"], 3);
    EXPECT_EQ(last["autoPlay"], false);
    EXPECT_EQ(last["step"], steps) << "one step per stored move";
}

// The number after newgame is not the difficulty: newgame 3 leads to difficulty 2 and newgame 5 to
// difficulty 11. The daily command stays within the selected variant, which is why the Brisko
// daily case runs newgame 1 first.
INSTANTIATE_TEST_SUITE_P(
    Deals, AutoPlayCliSolve,
    ::testing::Values(PlaybackCase{"DailyOneSuit", "start\ndaily 2026-01-02\n", 1, "spider_1.txt"},
                      PlaybackCase{"NextOneSuit", "start\nnewgame\n", 1, "spider_1.txt"},
                      PlaybackCase{"NextTwoSuits", "start\nnewgame 3\n", 2, "spider_2.txt"},
                      PlaybackCase{"DailyBriskoOneSuit", "start\nnewgame 1\ndaily 2026-03-07\n", 10, "brisko_1.txt"},
                      PlaybackCase{"NextBriskoTwoSuits", "start\nnewgame 5\n", 11, "brisko_2.txt"},
                      // No solution file: the line comes from the database's compact form.
                      PlaybackCase{"NextFourSuits", "start\nnewgame 4\n", 4, "spider_4.txt"}),
    [](const auto& p) { return p.param.name; });

TEST(AutoPlayCliSolveWithoutDeveloper, IsRefusedAndLeavesTheGame) {
    // The wait gives a playback that had started in spite of the refusal time to move cards.
    // Answer 4, from state, is then compared with answer 1, from daily, so such a move would show
    // in the step count or the piles.
    auto answers = RunCli("start\ndaily 2026-01-02\nsolve\nwait 200\nstate\n", false);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[2]["ok"], false);
    EXPECT_EQ(answers[2]["cmd"], "solve");
    EXPECT_TRUE(answers[2].contains("error"));
    EXPECT_EQ(answers[4]["isWin"], false);
    EXPECT_EQ(answers[4]["step"], 0);
    EXPECT_EQ(answers[4]["piles"], answers[1]["piles"]);
}

// A damaged compact solution stops the playback before its first move, with
// an error line that names the deal and the damage.
TEST(AutoPlayCliSolveOfADamagedSolution, StopsBeforeTheFirstMoveWithAReason) {
    Library& lib = SharedLibrary();
    TempFolder run;
    const auto db = run / "level.bytes";
    // The damage goes into a private copy, because the shared library is used by other tests in
    // this process.
    levels_test::fs::copy_file(lib.db, db);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    // Without a WHERE clause the last byte is cut from every four-suit solution, so it does not
    // matter which deal newgame 4 lands on.
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE Solution_4 SET Moves = substr(Moves, 1, length(Moves) - 1)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    levels_test::WriteText(run / "script.txt", "start\nnewgame 4\nsolve\n");
    // Unlike RunCli, this command does not send the error stream to /dev/null, because the reason
    // for the stop is searched for in the output.
    auto r = levels_test::RunCommand(std::string(SPIDER_CLI_PATH) + " --developer --data " + (run / "data").string() +
                                     " --levels " + db.string() + " --solutions " + lib.solutions.string() +
                                     " --script " + (run / "script.txt").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("of difficulty 4: solution blob is damaged"), std::string::npos) << r.output;
    std::vector<nlohmann::json> answers;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        // Error text is mixed into this output, so only JSON objects count as answers; a stray
        // line that happens to parse as a bare number or string is left out.
        if (!j.is_discarded() && j.is_object()) answers.push_back(std::move(j));
    }
    ASSERT_EQ(answers.size(), 3u) << r.output;
    EXPECT_EQ(answers[2]["cmd"], "solve");
    EXPECT_EQ(answers[2]["isWin"], false);
    EXPECT_EQ(answers[2]["step"], 0);
    EXPECT_EQ(answers[2]["piles"], answers[1]["piles"]);
}

// A solution "file" that is a FIFO or a folder holds no solutions; reading
// it must not wait for a writer.
TEST(AutoPlaySolutionFile, ThatIsNoRegularFileHoldsNoSolutions) {
    TempFolder folder;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A reader that skips the file type check would hang this test, not just fail it.
    ASSERT_EQ(mkfifo((folder / "spider_1.txt").c_str(), 0600), 0);
    levels_test::fs::create_directories(folder / "spider_2.txt");
    for (const char* f : {"spider_1.txt", "spider_2.txt"})
        EXPECT_TRUE(AutoPlay::GetLevelFromFile((folder / f).string()).empty()) << f;
}

// ---------------------------------------------------------------- requests during a playback

struct RequestCase {
    const char* message;
    int mode;  // GameSelected: 2 Spider with one suit, 1 Brisko with one suit
    std::string file;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.message << " mode " << c.mode; }

// AppTest is a plain fixture, so the parameter support is added through WithParamInterface instead
// of TestWithParam.
class AutoPlayPlaybackRequest : public testing_support::AppTest, public ::testing::WithParamInterface<RequestCase> {
protected:
    // Built before the fixture's fresh world: the build replays on a table of its own.
    static void SetUpTestSuite() { SharedLibrary(); }
    void TearDown() override {
        // The folder is set for the whole process and would otherwise still point to this test's
        // solutions when the next test starts.
        AutoPlay::SetSolutionFolder("");
        AppTest::TearDown();
    }
};

// The variant's deals and run transfers lower the automatic-play flag when
// they end, sometimes in the middle of the playback's pause between moves; a
// request arriving then must still find the playback in charge.
TEST_P(AutoPlayPlaybackRequest, DuringThePlaybackIsIgnoredAndTheGameIsWon) {
    const RequestCase& c = GetParam();
    Library& lib = SharedLibrary();
    // The library has to replace the fixture's database before Launch, so that the game deals from
    // deals whose solutions are known.
    levels_test::fs::copy_file(lib.db, dbPath, levels_test::fs::copy_options::overwrite_existing);
    AutoPlay::SetSolutionFolder(lib.solutions.string());
    engine::Device::SetDeveloperEditor(true);
    Launch();
    // The new game makes the selected variant current; the daily game then opens a deal of that
    // variant for a fixed date.
    SettingManager::Instance().SetGameSelected(c.mode);
    Post(MsgType::UI_Menu_NewGame);
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_DailyGame, engine::DateTime::Date(2026, 1, 3));
    Quiet();
    const int code = Logic().levelCode;
    const int steps = lib.Steps(c.file, code);
    ASSERT_GT(steps, 0) << "deal " << code << " has no stored solution";

    EventManager::Instance().PostMessage(MsgType::Game_AutoPlay);
    // Counts the cards left in the stock piles. A drop below the starting number is the sign that
    // the playback has made its first deal.
    auto stockCards = [] {
        int n = 0;
        for (int id : ShareData::currentGame->GetMainStackIDs()) n += ShareData::stacks[id]->GetSize();
        return n;
    };
    auto& e = engine::Engine::Current();
    const int full = stockCards();
    // Runs single frames until a deal has left the stock and the game has no routine running,
    // which is the short pause between moves that the request has to hit. Larger steps could jump
    // over it. The limit of 300 seconds on the engine's clock keeps a playback that never deals
    // from looping forever.
    const engine::Micros end = e.Now() + engine::SecondsToMicros(300);
    while (e.Now() < end && (stockCards() == full || ShareData::currentGame->RunningRoutines() != 0)) e.RunFrames(1);
    // The loop also ends at the time limit, so this tells a deal that was seen from one that never
    // came.
    ASSERT_LT(stockCards(), full) << "the playback never dealt from the stock";

    EventManager::Instance().PostMessage(c.message);
    Quiet(600);
    // An obeyed request would show here: a new game would change the deal, while an undo or a
    // replay would disturb the step count or keep the game from being won.
    EXPECT_EQ(Logic().levelCode, code);
    EXPECT_TRUE(Logic().isWin);
    EXPECT_EQ(Logic().state, GameState::Complete);
    EXPECT_EQ(ShareData::gameScore->GetStep(), steps);
}

// Four requests for each of the two variants. The name carries the variant as well, because test
// names must be unique and each message appears twice.
INSTANTIATE_TEST_SUITE_P(
    Messages, AutoPlayPlaybackRequest,
    ::testing::Values(RequestCase{MsgType::Game_AutoPlay, 2, "spider_1.txt"},
                      RequestCase{MsgType::UI_Menu_NewGame, 2, "spider_1.txt"},
                      RequestCase{MsgType::UI_Menu_Replay, 2, "spider_1.txt"},
                      RequestCase{MsgType::UI_Menu_Undo, 2, "spider_1.txt"},
                      RequestCase{MsgType::Game_AutoPlay, 1, "brisko_1.txt"},
                      RequestCase{MsgType::UI_Menu_NewGame, 1, "brisko_1.txt"},
                      RequestCase{MsgType::UI_Menu_Replay, 1, "brisko_1.txt"},
                      RequestCase{MsgType::UI_Menu_Undo, 1, "brisko_1.txt"}),
    [](const auto& p) { return std::string(p.param.message) + (p.param.mode == 1 ? "_Brisko" : "_Spider"); });

// ---------------------------------------------------------------- a run completed by a stock deal

// A one-suit deal from the shipped library whose stock deal 'M:21' completes a
// run on pile 8; the next move, 'T:8-1-3', counts pile 8 without that run,
// so it is only right once the game has moved the run to its foundation.
constexpr int kRunByDealCode = 1101552;
constexpr int kRunByDealSteps = 108;
// The deal holds 104 cards, the ids 0 to 103 once each.
constexpr const char* kRunByDealCards =
    "82,76,17,65,48,30,55,35,59,1,72,81,101,58,45,5,8,69,6,47,29,67,96,95,44,14,27,64,38,74,79,18,97,"
    "52,13,20,78,10,80,60,36,92,2,37,22,16,51,62,28,86,33,43,75,34,0,99,12,19,40,103,85,94,57,42,63,"
    "46,15,68,93,71,70,32,73,21,25,41,50,66,4,90,26,56,88,87,61,100,98,83,102,31,77,84,91,89,23,9,11,"
    "49,24,39,3,7,53,54";
// In a card move the numbers are source pile, position in that pile and target pile. The pieces
// are joined into one string, so the space at the end of a piece keeps its last move apart from
// the next.
constexpr const char* kRunByDealMoves =
    "T:9-4-5 T:9-3-7 T:6-4-3 T:6-3-2 T:3-5-8 T:3-4-0 T:3-3-8 T:3-2-6 T:2-5-8 M:22 T:8-4-4 T:8-3-9 "
    "T:8-2-5 T:8-1-7 T:8-0-0 T:9-3-7 T:1-6-5 T:1-5-3 T:4-5-3 T:4-4-8 T:4-3-7 T:1-4-7 T:1-3-0 T:5-8-3 "
    "M:21 T:8-1-3 T:6-5-0 T:5-8-9 T:2-6-9 T:1-3-9 T:0-10-2 M:20 T:6-5-1 T:5-6-3 T:3-2-4 T:5-4-3 "
    "T:5-3-0 T:5-2-2 T:5-1-8 T:5-0-7 T:0-10-2 T:0-7-8 T:0-5-9 T:1-3-0 T:1-2-7 T:1-1-4 T:1-0-2 "
    "T:9-7-7 T:0-4-1 T:0-3-5 T:5-0-0 T:0-2-5 T:0-1-6 T:9-4-8 T:4-5-8 M:19 T:8-1-0 T:7-19-5 T:5-2-4 "
    "T:5-0-2 T:4-5-7 T:4-4-3 T:1-3-7 T:4-3-1 T:1-1-7 T:0-1-9 T:0-0-1 T:4-2-0 T:4-1-9 T:7-12-5 M:18 "
    "T:5-0-8 T:9-4-8 T:9-3-2 T:6-7-0 T:3-6-8 T:4-1-3 T:3-4-1 T:3-0-7 T:7-3-8 T:0-1-8 T:7-2-9 T:7-1-6 "
    "T:7-0-0 T:1-2-2 T:1-0-2 T:9-2-1 T:6-6-9 T:9-1-3 T:9-0-6 T:2-16-6 T:2-13-0 T:4-0-2 T:2-12-6 "
    "T:6-2-2 T:6-1-4 T:6-0-1 T:3-0-1 T:2-8-3 T:2-4-5 T:2-3-1 T:3-0-1 T:2-2-4 T:5-0-4 T:4-0-2 T:2-1-1 "
    "T:2-0-0 T:1-0-0";

class AutoPlayPlaybackOrder : public testing_support::AppTest {
protected:
    void TearDown() override {
        AutoPlay::SetSolutionFolder("");
        AppTest::TearDown();
    }
};

TEST_F(AutoPlayPlaybackOrder, TheNextMoveWaitsForTheRunADealCompleted) {
    TempFolder solutions;
    nlohmann::ordered_json entry;
    entry["id"] = kRunByDealCode;
    entry["difficulty"] = 1;
    entry["cards"] = *ParseCardIds(kRunByDealCards);
    entry["steps"] = kRunByDealSteps;
    std::istringstream moves(kRunByDealMoves);
    entry["moves"] = nlohmann::ordered_json::array();
    for (std::string m; moves >> m;) entry["moves"].push_back(m);
    entry["difficultyRate"] = 155;
    // Catches a move lost or added while editing the list above, before it can look like a fault
    // of the playback.
    ASSERT_EQ(entry["moves"].size(), static_cast<size_t>(kRunByDealSteps));
    levels_test::WriteText(solutions / "spider_1.txt", levels_test::FileText({entry}));
    // The database holds this single deal, so the daily game of any date has to open it; the check
    // of levelCode below confirms that.
    testing_support::WriteLevelDb(dbPath, 1, {{kRunByDealCode, kRunByDealCards}});
    AutoPlay::SetSolutionFolder(solutions.path().string());
    engine::Device::SetDeveloperEditor(true);
    Launch();
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_DailyGame, engine::DateTime::Date(2026, 1, 3));
    Quiet();
    ASSERT_EQ(Logic().levelCode, kRunByDealCode);

    EventManager::Instance().PostMessage(MsgType::Game_AutoPlay);
    // If 'T:8-1-3' ran while the finished run still lay on pile 8, position 1 would pick up other
    // cards and the remaining moves would no longer fit the table, so the win depends on the wait.
    Quiet(600);
    EXPECT_TRUE(Logic().isWin);
    EXPECT_EQ(Logic().state, GameState::Complete);
    EXPECT_EQ(ShareData::gameScore->GetStep(), kRunByDealSteps);
}

}  // namespace
