// The automation driver as a product: scripts in, one JSON line per command out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Answers keep the order of the output, so answers[k] belongs to the k-th command that is not a
// blank line or a comment. The exit code stays -1 when the process can't be opened or doesn't exit
// normally.
struct CliRun {
    std::vector<json> answers;
    int exitCode = -1;
};

// Each test gets its own folder, but every Exec call within a test shares it. A second call is a
// new process that finds the data left by the first, which is what the save and resume tests rely
// on.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("cli-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clear leftovers first: stored settings from an earlier run would keep "start" from being
        // a first start.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs spider-cli on a script against this test's data folder.
    CliRun Exec(const std::string& script, const std::string& extra = "") {
        // Each call overwrites the script, while the data folder beside it is kept.
        std::filesystem::path file = dir / "script.txt";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the child process reads it.
        std::ofstream(file) << script;
        std::string cmd = std::string(SPIDER_CLI_PATH) + " --data " + (dir / "data").string() +
                          " --levels " + (dir / "none.db").string() + " " + extra + " --script " + file.string() +
                          " 2>/dev/null";
        CliRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::string line;
        char buf[65536];
        while (fgets(buf, sizeof buf, p)) {
            // A line longer than the buffer arrives in several pieces. They are joined here and
            // parsed only once the newline has come, so output that ends without one adds no
            // answer.
            line += buf;
            if (!line.empty() && line.back() == '\n') {
                // With exceptions turned off, bad JSON becomes a discarded value that still takes
                // its place in the list, so later indexes don't shift.
                r.answers.push_back(json::parse(line, nullptr, false));
                line.clear();
            }
        }
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // Card counts in pile order, to compare a whole layout at once.
    static std::vector<size_t> Sizes(const json& answer) {
        std::vector<size_t> s;
        for (auto& p : answer["piles"]) s.push_back(p.size());
        return s;
    }

    // A drag between two tableau tops that the rules allow, or empty.
    static std::string LegalDrag(const json& answer) {
        // Only the last card of each of the first ten piles is considered, and suits are not
        // compared. The command holds source pile, card index and target pile: a face-up 4 at the
        // end of a seven-card pile 0 and a face-up 5 at the end of pile 3 give "drag 0 6 3".
        const auto& piles = answer["piles"];
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                // The empty check must come before back(), which needs at least one element.
                if (i == j || piles[i].empty() || piles[j].empty()) continue;
                const auto& a = piles[i].back();
                const auto& b = piles[j].back();
                if (a["up"] && b["up"] && a["rank"].get<int>() + 1 == b["rank"].get<int>())
                    return "drag " + std::to_string(i) + " " + std::to_string(piles[i].size() - 1) + " " +
                           std::to_string(j);
            }
        return {};
    }

    std::filesystem::path dir;
};

// The comment and the blank line get no answer, so the first "get" is answer 0 and the last
// "start" is answer 14. Failed commands neither stop the script nor change the exit code.
TEST_F(Cli, OneAnswerPerCommandAndClearErrors) {
    CliRun r = Exec("# a comment\n\nget Setting_Sound\nset Setting_Sound int 0\nget Setting_Sound\n"
                 "set Greeting text hello  world\nget Greeting\ntap 0 0\nfrobnicate\nset X int nope\nwait\n"
                 "start\ntap 99 0\ntap 0 42\ndaily 2026-2-30\nnewgame 9\nstart\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.answers.size(), 15u);
    for (auto& a : r.answers) ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(r.answers[0], json::parse(R"({"ok":true,"cmd":"get","key":"Setting_Sound","int":null,"text":null})"));
    EXPECT_EQ(r.answers[2]["int"], 0);
    // Both spaces survive: the text value is the rest of the line, not a list of words.
    EXPECT_EQ(r.answers[4]["text"], "hello  world");
    EXPECT_TRUE(r.answers[4]["int"].is_null());
    // These are the tap before any table exists, the unknown command, the bad number, the wait
    // without a time, two taps out of range, a date that doesn't exist, an unknown mode and a
    // second start.
    for (size_t k : {5u, 6u, 7u, 8u, 10u, 11u, 12u, 13u, 14u}) {
        EXPECT_FALSE(r.answers[k]["ok"]) << k;
        EXPECT_FALSE(r.answers[k]["error"].get<std::string>().empty()) << k;
    }
    EXPECT_EQ(r.answers[6]["error"], "unknown command");
    EXPECT_TRUE(r.answers[9]["ok"]);  // start
}

TEST_F(Cli, FirstStartDealsTheBuiltInGame) {
    CliRun r = Exec("start\n");
    ASSERT_EQ(r.answers.size(), 1u);
    const json& a = r.answers[0];
    EXPECT_EQ(a["mode"], 2);
    EXPECT_EQ(a["difficulty"], 1);
    EXPECT_EQ(a["levelCode"], 99999);
    EXPECT_EQ(a["state"], 1);
    // Piles 0 to 9 are the tableau with 4 * 6 + 6 * 5 = 54 cards, 10 to 17 start empty, and 18 to
    // 22 are the stock with 50. Together that is 104 cards, two full decks.
    EXPECT_EQ(Sizes(a), (std::vector<size_t>{6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10}));
    EXPECT_EQ(a["piles"][0][0]["id"], 48);
    // The last card of a pile is its top one, so index 5 of six is face up and the card below it
    // is not.
    EXPECT_EQ(a["piles"][0][5]["up"], true);
    EXPECT_EQ(a["piles"][0][4]["up"], false);
    EXPECT_EQ(a["views"], json::parse(R"(["UITop","UIMenu"])"));
    EXPECT_EQ(a["sounds"], json::parse(R"(["new_deal-wav","new_deal-wav","new_deal-wav"])"));
    EXPECT_EQ(a["messages"], json::parse(R"(["Game_StateChange"])"));
}

TEST_F(Cli, StockDragUndoAndHint) {
    CliRun first = Exec("start\nstock\nhint\n");
    ASSERT_EQ(first.answers.size(), 3u);
    const json& dealt = first.answers[1];
    EXPECT_EQ(dealt["step"], 1);
    EXPECT_EQ(dealt["undo"], 1);
    // The stock is used from its last pile: the ten cards of pile 22 go one to each tableau pile,
    // so pile 0 grows from 6 to 7.
    EXPECT_EQ(dealt["piles"][22].size(), 0u);
    EXPECT_EQ(dealt["piles"][0].size(), 7u);
    EXPECT_EQ(dealt["sounds"], json::parse(R"(["new_deal-wav"])"));
    EXPECT_EQ(dealt["messages"], json::parse(R"(["Game_Card_Move","Game_StateChange"])"));
    const json& hint = first.answers[2];
    ASSERT_EQ(hint["hints"].size(), 1u);
    EXPECT_EQ(hint["hints"][0]["kind"], "user");

    std::string drag = LegalDrag(dealt);
    ASSERT_FALSE(drag.empty());
    // Without the old data the next run is a first start again and deals the same cards, so the
    // drag worked out from the first run still fits.
    std::filesystem::remove_all(dir / "data");
    CliRun r = Exec("start\nstock\n" + drag + "\nundo\nundo\n");
    ASSERT_EQ(r.answers.size(), 5u);
    const json& moved = r.answers[2];
    EXPECT_TRUE(moved["ok"]) << moved;
    EXPECT_EQ(moved["step"], 2);
    EXPECT_EQ(moved["undo"], 2);
    EXPECT_EQ(moved["sounds"][0], "place_card-wav");
    const json& undone = r.answers[3];
    EXPECT_EQ(undone["piles"], dealt["piles"]);
    EXPECT_EQ(undone["sounds"], json::parse(R"(["undo"])"));
    // Undoing counts as a step too: stock is 1, the drag 2 and the undo 3. The undo count goes the
    // other way and is back at 0 after the second undo.
    EXPECT_EQ(undone["step"], 3);
    EXPECT_EQ(r.answers[4]["undo"], 0);
    EXPECT_EQ(r.answers[4]["piles"], first.answers[0]["piles"]);
}

// The two Exec calls are separate processes, so whatever matches between them must have gone
// through the data folder.
TEST_F(Cli, PauseSavesAndTheNextStartResumes) {
    CliRun a = Exec("start\nstock\nwait 2.5\npause\n");
    ASSERT_EQ(a.answers.size(), 4u);
    const json& saved = a.answers[3];
    // Reading the key before "start" shows the stored value as the pause left it.
    CliRun b = Exec("get GameData_State\nstart\n");
    ASSERT_EQ(b.answers.size(), 2u);
    EXPECT_EQ(b.answers[0]["int"], 2);
    const json& resumed = b.answers[1];
    EXPECT_EQ(resumed["state"], 2);
    EXPECT_EQ(resumed["piles"], saved["piles"]);
    EXPECT_EQ(resumed["step"], saved["step"]);
    EXPECT_EQ(resumed["time"], saved["time"]);
    EXPECT_GE(saved["time"].get<int>(), 2);
    // The undo history is saved as well: the stock deal can still be taken back after the resume.
    EXPECT_EQ(resumed["undo"], 1);
}

// Only the pause in the test above writes the table. Here the script just ends, so the stacks key
// is still unset in the next process.
TEST_F(Cli, EndOfInputSavesNothing) {
    CliRun a = Exec("start\nstock\n");
    ASSERT_EQ(a.answers.size(), 2u);
    CliRun b = Exec("get GameData_Stacks\nstart\n");
    EXPECT_TRUE(b.answers[0]["text"].is_null());
    EXPECT_EQ(b.answers[1]["state"], 0);  // not the first play any more, and nothing to resume
}

// The save is built by hand: first play is off and the state is 2, the value a pause stores, so
// "start" tries to resume. The stacks text is JSON cut off in the middle. The six "set" commands
// are answers 0 to 5, which makes "start" answer 6.
TEST_F(Cli, DamagedSaveStartsAnEmptyTableAndKeepsTheText) {
    CliRun r = Exec("set Player_IsFirstPlay int 0\nset Player_PlayTime int 5\nset GameData_State int 2\n"
                 "set GameData_Stacks text [[1,2],[3\nset GameData_CardState text [0]\n"
                 "set GameData_RandomCards text [1]\nstart\nget GameData_Stacks\nnewgame\n");
    ASSERT_EQ(r.answers.size(), 9u);
    EXPECT_EQ(r.answers[6]["state"], 0);
    for (auto& p : r.answers[6]["piles"]) EXPECT_TRUE(p.empty());
    // A failed load must not overwrite or clear the stored text.
    EXPECT_EQ(r.answers[7]["text"], "[[1,2],[3");
    EXPECT_EQ(r.answers[8]["state"], 1);  // and a new game deals
}

TEST_F(Cli, BriskoModeAndSolveNeedsDeveloper) {
    CliRun r = Exec("start\nnewgame 1\nsolve\nback\n");
    ASSERT_EQ(r.answers.size(), 4u);
    const json& brisko = r.answers[1];
    EXPECT_EQ(brisko["mode"], 1);
    EXPECT_EQ(brisko["difficulty"], 10);
    EXPECT_EQ(brisko["piles"].size(), 17u);
    // Six piles of five, eight empty ones and three stock piles of six: 30 + 18 = 48 cards.
    EXPECT_EQ(Sizes(brisko), (std::vector<size_t>{5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6}));
    EXPECT_FALSE(r.answers[2]["ok"]);
    // Nothing to close: the quit prompt comes up over the bars.
    EXPECT_EQ(r.answers[3]["views"], json::parse(R"(["UITop","UIMenu","KivQuitWindow"])"));
}

TEST_F(Cli, EveryAnswerSaysWhetherTheTableCanStillBeWon) {
    // One suit: every deal the driver shuffles is won well within the budget.
    CliRun r = Exec("state\nstart\nnewgame 2\nstock\nundo\nstock\n");
    ASSERT_EQ(r.answers.size(), 6u);
    EXPECT_TRUE(r.answers[0]["winnable"].is_null());  // no table yet
    // Answers 0 and 1 come before "newgame 2", so the check begins with the game it deals and
    // follows it through stock and undo.
    for (std::size_t i = 2; i < r.answers.size(); ++i) {
        EXPECT_EQ(r.answers[i]["difficulty"], 1);
        EXPECT_EQ(r.answers[i]["winnable"], true) << r.answers[i]["cmd"];
    }
    // The other modes answer a verdict or null, never a missing field.
    CliRun m = Exec("start\nnewgame 1\nnewgame 3\nnewgame 4\nnewgame 5\n");
    // This run reuses the data folder, so its "start" is not a first one; that answer must carry
    // the field too.
    for (const json& a : m.answers) {
        ASSERT_TRUE(a.contains("winnable"));
        EXPECT_TRUE(a["winnable"].is_boolean() || a["winnable"].is_null());
    }
}

}  // namespace
