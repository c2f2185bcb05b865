// The automation driver as a product: scripts in, one JSON line per command out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

struct CliRun {
    std::vector<json> answers;
    int exitCode = -1;
};

struct LegalMove {
    int from = -1, index = -1, to = -1;
};

// A move of a tableau top onto another tableau top that the rules allow.
LegalMove FindMove(const json& answer) {
    const auto& piles = answer["piles"];
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            if (i == j || piles[i].empty() || piles[j].empty()) continue;
            const auto& a = piles[i].back();
            const auto& b = piles[j].back();
            if (a["up"] && b["up"] && a["rank"].get<int>() + 1 == b["rank"].get<int>())
                return {i, static_cast<int>(piles[i].size()) - 1, j};
        }
    return {};
}

// The driver's command for a move.
std::string DragCommand(const LegalMove& m) {
    return "drag " + std::to_string(m.from) + " " + std::to_string(m.index) + " " + std::to_string(m.to);
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("cli-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs spider-cli on a script against this test's data folder.
    CliRun Exec(const std::string& script, const std::string& extra = "") {
        std::filesystem::path file = dir / "script.txt";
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
            line += buf;
            if (!line.empty() && line.back() == '\n') {
                r.answers.push_back(json::parse(line, nullptr, false));
                line.clear();
            }
        }
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    static std::vector<size_t> Sizes(const json& answer) {
        std::vector<size_t> s;
        for (auto& p : answer["piles"]) s.push_back(p.size());
        return s;
    }

    // A drag between two tableau tops that the rules allow, or empty.
    static std::string LegalDrag(const json& answer) {
        const LegalMove m = FindMove(answer);
        return m.from < 0 ? std::string() : DragCommand(m);
    }

    // The next run starts on a fresh store.
    void FreshStore() { std::filesystem::remove_all(dir / "data"); }

    std::filesystem::path dir;
};

TEST_F(Cli, OneAnswerPerCommandAndClearErrors) {
    CliRun r = Exec("# a comment\n\nget Setting_Sound\nset Setting_Sound int 0\nget Setting_Sound\n"
                 "set Greeting text hello  world\nget Greeting\ntap 0 0\nfrobnicate\nset X int nope\nwait\n"
                 "start\ntap 99 0\ntap 0 42\ndaily 2026-2-30\nnewgame 9\nstart\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.answers.size(), 15u);
    for (auto& a : r.answers) ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(r.answers[0], json::parse(R"({"ok":true,"cmd":"get","key":"Setting_Sound","int":null,"text":null})"));
    EXPECT_EQ(r.answers[2]["int"], 0);
    EXPECT_EQ(r.answers[4]["text"], "hello  world");
    EXPECT_TRUE(r.answers[4]["int"].is_null());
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
    EXPECT_EQ(Sizes(a), (std::vector<size_t>{6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10}));
    EXPECT_EQ(a["piles"][0][0]["id"], 48);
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
    EXPECT_EQ(dealt["piles"][22].size(), 0u);
    EXPECT_EQ(dealt["piles"][0].size(), 7u);
    EXPECT_EQ(dealt["sounds"], json::parse(R"(["new_deal-wav"])"));
    EXPECT_EQ(dealt["messages"], json::parse(R"(["Game_Card_Move","Game_StateChange"])"));
    const json& hint = first.answers[2];
    ASSERT_EQ(hint["hints"].size(), 1u);
    EXPECT_EQ(hint["hints"][0]["kind"], "user");

    std::string drag = LegalDrag(dealt);
    ASSERT_FALSE(drag.empty());
    FreshStore();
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
    EXPECT_EQ(undone["step"], 3);
    EXPECT_EQ(r.answers[4]["undo"], 0);
    EXPECT_EQ(r.answers[4]["piles"], first.answers[0]["piles"]);
}

TEST_F(Cli, PauseSavesAndTheNextStartResumes) {
    CliRun a = Exec("start\nstock\nwait 2.5\npause\n");
    ASSERT_EQ(a.answers.size(), 4u);
    const json& saved = a.answers[3];
    CliRun b = Exec("get GameData_State\nstart\n");
    ASSERT_EQ(b.answers.size(), 2u);
    EXPECT_EQ(b.answers[0]["int"], 2);
    const json& resumed = b.answers[1];
    EXPECT_EQ(resumed["state"], 2);
    EXPECT_EQ(resumed["piles"], saved["piles"]);
    EXPECT_EQ(resumed["step"], saved["step"]);
    EXPECT_EQ(resumed["time"], saved["time"]);
    EXPECT_GE(saved["time"].get<int>(), 2);
    EXPECT_EQ(resumed["undo"], 1);
}

TEST_F(Cli, EndOfInputSavesNothing) {
    CliRun a = Exec("start\nstock\n");
    ASSERT_EQ(a.answers.size(), 2u);
    CliRun b = Exec("get GameData_Stacks\nstart\n");
    EXPECT_TRUE(b.answers[0]["text"].is_null());
    EXPECT_EQ(b.answers[1]["state"], 0);  // not the first play any more, and nothing to resume
}

TEST_F(Cli, DamagedSaveStartsAnEmptyTableAndKeepsTheText) {
    CliRun r = Exec("set Player_IsFirstPlay int 0\nset Player_PlayTime int 5\nset GameData_State int 2\n"
                 "set GameData_Stacks text [[1,2],[3\nset GameData_CardState text [0]\n"
                 "set GameData_RandomCards text [1]\nstart\nget GameData_Stacks\nnewgame\n");
    ASSERT_EQ(r.answers.size(), 9u);
    EXPECT_EQ(r.answers[6]["state"], 0);
    for (auto& p : r.answers[6]["piles"]) EXPECT_TRUE(p.empty());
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
    EXPECT_EQ(Sizes(brisko), (std::vector<size_t>{5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6}));
    EXPECT_FALSE(r.answers[2]["ok"]);
    // Nothing to close: the quit question comes up over the bars.
    EXPECT_EQ(r.answers[3]["views"], json::parse(R"(["UITop","UIMenu","KivQuitWindow"])"));
}

TEST_F(Cli, EveryAnswerSaysWhetherTheTableCanStillBeWon) {
    // One suit: every deal the driver shuffles is won well within the budget.
    CliRun r = Exec("state\nstart\nnewgame 2\nstock\nundo\nstock\n");
    ASSERT_EQ(r.answers.size(), 6u);
    EXPECT_TRUE(r.answers[0]["winnable"].is_null());  // no table yet
    for (std::size_t i = 2; i < r.answers.size(); ++i) {
        EXPECT_EQ(r.answers[i]["difficulty"], 1);
        EXPECT_EQ(r.answers[i]["winnable"], true) << r.answers[i]["cmd"];
    }
    // The other modes answer a verdict or null, never a missing field.
    CliRun m = Exec("start\nnewgame 1\nnewgame 3\nnewgame 4\nnewgame 5\n");
    for (const json& a : m.answers) {
        ASSERT_TRUE(a.contains("winnable"));
        EXPECT_TRUE(a["winnable"].is_boolean() || a["winnable"].is_null());
    }
}

// Switched off, from the store before the start or on the options screen
// mid-game, no verdict is searched: every answer after it is null.
struct MarkOffCase {
    const char* name;
    std::string script;
    std::size_t firstOff;  // index of the first answer that must be null
};

void PrintTo(const MarkOffCase& c, std::ostream* os) { *os << c.name; }

class CliMarkOff : public Cli, public ::testing::WithParamInterface<MarkOffCase> {};

TEST_P(CliMarkOff, NoVerdictWhileTheMarkIsOff) {
    const MarkOffCase& c = GetParam();
    CliRun r = Exec(c.script + "stock\nhint\nstate\n");
    ASSERT_GT(r.answers.size(), c.firstOff);
    for (std::size_t k = c.firstOff; k < r.answers.size(); ++k) {
        const json& a = r.answers[k];
        EXPECT_TRUE(a["ok"]) << a;
        EXPECT_TRUE(a["winnable"].is_null()) << a;
        EXPECT_TRUE(a["winnableAt"].is_null()) << a;
        EXPECT_TRUE(a["winningMove"].is_null()) << a;
    }
    // The rule hints still answer.
    EXPECT_EQ(r.answers[r.answers.size() - 2]["hints"].size(), 1u);
    if (c.firstOff > 1) {
        EXPECT_EQ(r.answers[1]["winnable"], true) << "on before the switch";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Setting, CliMarkOff,
    testing::Values(MarkOffCase{"StoredBeforeStart", "set Setting_WinnableMark int 0\nstart\n", 0},
                    MarkOffCase{"SwitchedInOptions",
                                "start\nstock\nshow UIOption\npress UIOption.winnableToggle\nback\n", 3}),
    [](const testing::TestParamInfo<MarkOffCase>& i) { return std::string(i.param.name); });

// The hint follows the winning line the verdict found, move for move.
TEST_F(Cli, TheHintShowsTheNextMoveOfTheWinningLine) {
    for (const char* mode : {"1", "2", "3"}) {
        // A seed whose deals stay winnable after a stock row in every mode: a
        // shuffle from the clock can be lost or undecided there.
        CliRun r = Exec(std::string("start\nnewgame ") + mode + "\nstock\nhint\n", "--seed 2");
        ASSERT_EQ(r.answers.size(), 4u);
        const json& before = r.answers[2];
        ASSERT_EQ(before["winnable"], true) << mode;
        const std::string line = before["winningMove"].get<std::string>();
        const json& hints = r.answers[3]["hints"];
        ASSERT_EQ(hints.size(), 1u) << mode;
        int from = -1, index = -1, to = -1;
        if (std::sscanf(line.c_str(), "T:%d-%d-%d", &from, &index, &to) == 3) {
            std::vector<int> run;
            for (std::size_t k = index; k < before["piles"][from].size(); ++k)
                run.push_back(before["piles"][from][k]["id"].get<int>());
            EXPECT_EQ(hints[0]["cards"], json(run)) << mode << " " << line;
            EXPECT_EQ(hints[0]["to"], to) << mode << " " << line;
        } else {
            ASSERT_EQ(std::sscanf(line.c_str(), "M:%d", &from), 1) << line;
            EXPECT_EQ(hints[0]["to"], from) << mode << " " << line;
        }
        FreshStore();
    }
}

// Two suits with the whole stock dealt at once is mostly lost; a seed whose
// deal is not is passed over. A press on the mark offers to undo back to the
// last winnable table, each undo costing what the undo button's costs.
TEST_F(Cli, TheLostMarkUndoesBackToTheLastWinnableTable) {
    bool tried = false;
    for (int seed = 5; seed < 25 && !tried; ++seed) {
        std::filesystem::remove_all(dir / "data");
        CliRun r = Exec("start\nnewgame 3\nstock\nstock\nstock\nstock\nstock\n"
                        "press UITop.winnableMark\npress UIMessageBoxYN.okButton\nstate\nundo\n",
                        "--seed " + std::to_string(seed));
        ASSERT_EQ(r.answers.size(), 11u);
        const json& lost = r.answers[6];
        if (lost["winnable"] != false || lost["winnableAt"].is_null()) continue;
        tried = true;
        const int point = lost["winnableAt"].get<int>();
        ASSERT_LT(point, lost["undo"].get<int>());
        EXPECT_TRUE(r.answers[7]["views"].dump().find("UIMessageBoxYN") != std::string::npos) << r.answers[7];
        const json& back = r.answers[9];
        EXPECT_EQ(back["undo"], point);
        EXPECT_EQ(back["winnable"], true);
        EXPECT_EQ(back["piles"], r.answers[1 + point]["piles"]) << "the table as it was after that move";
        const int undone = lost["undo"].get<int>() - point;
        // One more undo by the button: the offer's undos each cost the same.
        const json& more = r.answers[10];
        if (point > 0) {
            const int stepCost = more["step"].get<int>() - back["step"].get<int>();
            const int scoreCost = back["score"].get<int>() - more["score"].get<int>();
            EXPECT_EQ(back["step"].get<int>() - lost["step"].get<int>(), undone * stepCost);
            EXPECT_EQ(lost["score"].get<int>() - back["score"].get<int>(), undone * scoreCost);
        }
    }
    EXPECT_TRUE(tried) << "no lost table in twenty deals";
}

// After a loss the deal is played again from its first table by a line that
// wins it, whatever the variant; the shown win is not counted as the player's.
TEST_F(Cli, TheWinningLineShownAfterALossWinsTheDeal) {
    for (const char* mode : {"1", "2", "4"}) {
        std::filesystem::remove_all(dir / "data");
        CliRun r = Exec(std::string("start\nnewgame ") + mode + "\nstock\nshowline\n", "--seed 2");
        ASSERT_EQ(r.answers.size(), 4u);
        const json& shown = r.answers[3];
        EXPECT_TRUE(shown["ok"]) << shown;
        EXPECT_EQ(shown["isWin"], true) << mode;
        EXPECT_EQ(shown["autoPlay"], false) << mode;
        EXPECT_GT(shown["step"].get<int>(), 0) << mode;
        EXPECT_TRUE(shown["views"].dump().find("UIGameComplete") == std::string::npos) << shown["views"];
    }
}

// A seed makes the shuffles repeatable: the same deals, verdicts and lines on
// every run, where the clock deals anew each time.
TEST_F(Cli, TheSameSeedDealsTheSameGames) {
    const std::string script = "start\nnewgame 3\nstock\nnewgame 4\n";
    std::vector<CliRun> runs;
    for (const char* seed : {"--seed 9", "--seed 9", "--seed 10"}) {
        std::filesystem::remove_all(dir / "data");
        runs.push_back(Exec(script, seed));
        ASSERT_EQ(runs.back().answers.size(), 4u);
    }
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_EQ(runs[0].answers[k]["piles"], runs[1].answers[k]["piles"]) << k;
        EXPECT_EQ(runs[0].answers[k]["winnable"], runs[1].answers[k]["winnable"]) << k;
        EXPECT_EQ(runs[0].answers[k]["winningMove"], runs[1].answers[k]["winningMove"]) << k;
        EXPECT_NE(runs[0].answers[k]["piles"], runs[2].answers[k]["piles"]) << k;
    }
}

// ---------------------------------------------------------------- inputs no script should be able to break

// Whatever a line holds, the driver answers it with exactly one JSON object
// on one line (or skips it when it is blank or a comment) and goes on.
struct InputCase {
    const char* name;
    std::string script;
    // One per answer, in order: every member given must equal the answer's.
    std::vector<json> expected;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class CliInputs : public Cli, public ::testing::WithParamInterface<InputCase> {};

TEST_P(CliInputs, EachLineGetsOneValidAnswer) {
    const InputCase& c = GetParam();
    CliRun r = Exec(c.script + "state\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.answers.size(), c.expected.size() + 1) << "one answer a line, and the driver goes on";
    for (size_t k = 0; k < r.answers.size(); ++k) {
        const json& a = r.answers[k];
        ASSERT_FALSE(a.is_discarded()) << "answer " << k << " is not JSON";
        ASSERT_TRUE(a.is_object() && a.contains("ok") && a.contains("cmd")) << a;
        if (!a["ok"]) {
            EXPECT_FALSE(a["error"].get<std::string>().empty()) << a;
        }
        const json& want = k < c.expected.size() ? c.expected[k] : json{{"ok", true}, {"cmd", "state"}};
        for (const auto& [member, value] : want.items()) EXPECT_EQ(a[member], value) << "answer " << k << ": " << a;
    }
}

json Refused(const std::string& cmd, const std::string& error) { return {{"ok", false}, {"cmd", cmd}, {"error", error}}; }
json Done(const std::string& cmd) { return {{"ok", true}, {"cmd", cmd}}; }

const std::string kHuge(1 << 20, 'a');
const std::string kBad = "\xef\xbf\xbd";  // U+FFFD, what an invalid byte reads as in an answer

const InputCase kInputs[] = {
    {"BlankLinesOfEveryKind", "\v\n\f\n\r\n\v\f \t\r\n \v# a comment after blanks\n\f\f\n", {}},
    {"BlanksSeparateWords", "get\vSetting_Sound\nset\fK\ttext\vhello  world\nget K\n\vstate\f\n",
     {{{"cmd", "get"}, {"key", "Setting_Sound"}}, Done("set"), {{"cmd", "get"}, {"text", "hello  world"}}, Done("state")}},
    {"ControlCharacters", std::string("sta\0rt", 6) + "\n\x01\n\x1b[2J\n\x7f\nget K\x02\n",
     {Refused(std::string("sta\0rt", 6), "unknown command"), Refused("\x01", "unknown command"),
      Refused("\x1b[2J", "unknown command"), Refused("\x7f", "unknown command"),
      {{"ok", true}, {"key", "K\x02"}, {"text", nullptr}}}},
    {"InvalidUtf8BeforeStart",
     "\xff\nget \xc3\nset K \xfe 1\nset K int \xff\nwait \xff\nresize \xff 100\nresize 100 \xe2\x82\n",
     {Refused(kBad, "unknown command"), {{"ok", true}, {"key", kBad}}, Refused("set", "set needs 'int' or 'text', not '" + kBad + "'"),
      Refused("set", "V must be an integer, not '" + kBad + "'"),
      Refused("wait", "seconds must be a number from 0 to 3600, not '" + kBad + "'"),
      Refused("resize", "W must be an integer, not '" + kBad + "'"),
      Refused("resize", "H must be an integer, not '" + kBad + "'")}},
    {"InvalidUtf8AfterStart",
     "start\ntap \xff 0\ntap 0 \xff\ndrag 0 0 \xfe\nnewgame \xff\ndaily \xff\npress \xff.x\npress UIMenu.\xc0\n",
     {Done("start"), Refused("tap", "P must be an integer, not '" + kBad + "'"),
      Refused("tap", "I must be an integer, not '" + kBad + "'"),
      Refused("drag", "Q must be an integer, not '" + kBad + "'"),
      Refused("newgame", "MODE must be an integer, not '" + kBad + "'"),
      Refused("daily", "the date must read Y-M-D"), Refused("press", "the view " + kBad + " is not shown"),
      Refused("press", "the view UIMenu has no field " + kBad)}},
    {"StoredTextWithInvalidUtf8", "set K text ab\xff\xfe c\nget K\nset \xff\xff int 3\nget \xff\xff\n",
     {Done("set"), {{"ok", true}, {"text", "ab" + kBad + kBad + " c"}}, Done("set"), {{"ok", true}, {"int", 3}}}},
    {"HugeNumbers",
     "set K int 2147483648\nset K int -2147483649\nresize 4294967396 100\nwait 1e999\nstart\n"
     "tap 99999999999999999999 0\ntap 0 -9223372036854775809\nnewgame 18446744073709551617\ndaily 99999999999-1-1\n"
     "drag 4294967296 0 1\n",
     {Refused("set", "V must be an integer, not '2147483648'"), Refused("set", "V must be an integer, not '-2147483649'"),
      Refused("resize", "W must be an integer, not '4294967396'"),
      Refused("wait", "seconds must be a number from 0 to 3600, not '1e999'"), Done("start"),
      Refused("tap", "P must be an integer, not '99999999999999999999'"),
      Refused("tap", "I must be an integer, not '-9223372036854775809'"),
      Refused("newgame", "MODE must be an integer, not '18446744073709551617'"),
      Refused("daily", "the date must read Y-M-D"), Refused("drag", "P must be an integer, not '4294967296'")}},
    {"ScreenSides", "resize 8193 100\nresize 100 10000\nresize 99 100\nresize 8192 100\n",
     {Refused("resize", "W and H must be 100 to 8192"), Refused("resize", "W and H must be 100 to 8192"),
      Refused("resize", "W and H must be 100 to 8192"), Done("resize")}},
    {"HugeLines", kHuge + "\nset K text " + kHuge + "\nget K\nget " + kHuge + "\n" + std::string(1 << 20, ' ') + "state\n",
     {Refused(kHuge, "unknown command"), Done("set"), {{"ok", true}, {"text", kHuge}}, {{"ok", true}, {"key", kHuge}},
      Done("state")}},
};

INSTANTIATE_TEST_SUITE_P(Lines, CliInputs, ::testing::ValuesIn(kInputs), [](const auto& p) { return std::string(p.param.name); });

// The answer replaces invalid bytes; the store keeps the ones it was sent.
TEST_F(Cli, StoredTextKeepsItsBytes) {
    const std::string text = "ab\xff\xfe c\xc3";
    CliRun r = Exec("set K text " + text + "\n");
    ASSERT_EQ(r.answers.size(), 1u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "data" / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'K'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::string stored(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(stored, text);
}

}  // namespace

// ---- keyboard play, redo, spoken play ----

namespace {

// The keys that walk the focus from pile `from` to pile `to` (Right steps up the ids).
std::string Walk(int from, int to) {
    std::string keys;
    for (int p = from; p < to; ++p) keys += "key Right\n";
    for (int p = from; p > to; --p) keys += "key Left\n";
    return keys;
}

// After start: the keys that take the focus from where it starts (pile 0, its
// deepest movable card) to the top card of `pile`.
std::string FocusOnTopOf(int pile) {
    std::string keys = Walk(0, pile);
    for (int i = 0; i < 12; ++i) keys += "key Down\n";
    return keys;
}

// The table as redo must bring it back.
json Table(const json& a) {
    return {{"piles", a["piles"]}, {"score", a["score"]}, {"step", a["step"]}, {"time", a["time"]}, {"undo", a["undo"]}};
}

}  // namespace

TEST_F(Cli, KeyNamesAndModifiers) {
    struct Case {
        const char* key;
        bool ok;
    };
    const Case cases[] = {{"Left", true},  {"RIGHT", true},       {"space", true},   {"Return", true},
                          {"ctrl+z", true}, {"CTRL+SHIFT+Z", true}, {"ctrl+y", true},  {"F11", true},
                          {"h", true},     {"hyper+z", false},     {"ctrl+", false}, {"+", true}};
    std::string script = "start\n";
    for (const Case& c : cases) script += std::string("key ") + c.key + "\n";
    script += "key\nkey a b\n";
    CliRun r = Exec(script);
    ASSERT_EQ(r.answers.size(), std::size(cases) + 3);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.answers[i + 1]["ok"], cases[i].ok) << cases[i].key << ": " << r.answers[i + 1];
    EXPECT_EQ(r.answers[std::size(cases) + 1]["ok"], false);
    EXPECT_EQ(r.answers[std::size(cases) + 2]["ok"], false);
}

TEST_F(Cli, KeysMoveARunAsTheSameDragDoes) {
    CliRun first = Exec("start\n");
    ASSERT_EQ(first.answers.size(), 1u);
    LegalMove m = FindMove(first.answers[0]);
    ASSERT_GE(m.from, 0);

    FreshStore();
    CliRun drag = Exec("start\n" + DragCommand(m) + "\n");
    ASSERT_EQ(drag.answers.size(), 2u);
    ASSERT_TRUE(drag.answers[1]["ok"]) << drag.answers[1];

    // Focus starts on pile 0 at its deepest movable card; Down walks up to the top card.
    FreshStore();
    std::string keys = "start\n" + FocusOnTopOf(m.from) + "key space\n" + Walk(m.from, m.to) + "key Return\n";
    CliRun byKeys = Exec(keys);
    const json& picked = byKeys.answers[byKeys.answers.size() - 2 - std::abs(m.to - m.from)];
    EXPECT_EQ(picked["focus"]["pickedPile"], m.from) << picked;
    EXPECT_EQ(picked["focus"]["pickedCard"], m.index);
    const json& moved = byKeys.answers.back();
    const json& dragged = drag.answers[1];
    ASSERT_TRUE(moved["ok"]) << moved;
    EXPECT_EQ(moved["piles"], dragged["piles"]);
    for (const char* field : {"score", "step", "undo", "sounds", "messages", "state"})
        EXPECT_EQ(moved[field], dragged[field]) << field;
    EXPECT_EQ(moved["focus"]["pickedPile"], -1);

    // A run the target cannot take stays where it was, with the drop's error sound.
    const auto& piles = first.answers[0]["piles"];
    int refusing = -1;
    for (int t = 0; t < 10 && refusing < 0; ++t)
        if (t != m.from && !piles[t].empty() &&
            piles[t].back()["rank"].get<int>() != piles[m.from].back()["rank"].get<int>() + 1)
            refusing = t;
    ASSERT_GE(refusing, 0);
    FreshStore();
    std::string refuse = "start\n" + FocusOnTopOf(m.from);
    CliRun refused = Exec(refuse + "key space\n" + Walk(m.from, refusing) + "key space\nkey Escape\n");
    const json& after = refused.answers[refused.answers.size() - 2];
    EXPECT_EQ(after["piles"], first.answers[0]["piles"]);
    EXPECT_EQ(after["undo"], 0);
    EXPECT_EQ(after["sounds"], json::parse(R"(["card_error-wav"])"));
    EXPECT_EQ(after["focus"]["pickedPile"], -1);
    // Escape with nothing picked up is the back key: the quit question.
    EXPECT_EQ(refused.answers.back()["views"].back(), "KivQuitWindow") << refused.answers.back();
}

TEST_F(Cli, RedoRestoresTheTableUndoTookBack) {
    CliRun first = Exec("start\n");
    LegalMove m = FindMove(first.answers[0]);
    ASSERT_GE(m.from, 0);
    const std::string move = DragCommand(m) + "\n";
    FreshStore();
    // move, deal, wait, undo, undo, redo, redo, redo (nothing left), undo, new move, redo (cleared)
    CliRun r = Exec("start\n" + move + "stock\nwait 3\nundo\nundo\nkey ctrl+y\nkey ctrl+shift+z\nkey ctrl+y\nundo\n" +
                    "stock\nkey ctrl+y\n");
    ASSERT_EQ(r.answers.size(), 12u);
    for (const json& a : r.answers) ASSERT_TRUE(a["ok"]) << a;
    // Each redo gives back the table as it stood before its undo: the
    // second undo's (the deal taken back, its cost charged), then the first's.
    const json& dealt = r.answers[3];  // after the wait: the clock ran
    EXPECT_GE(dealt["time"].get<int>(), 3);
    EXPECT_EQ(r.answers[5]["piles"], first.answers[0]["piles"]);
    EXPECT_EQ(Table(r.answers[6]), Table(r.answers[4]));
    EXPECT_EQ(Table(r.answers[7]), Table(dealt));
    EXPECT_EQ(Table(r.answers[8]), Table(dealt)) << "nothing more to redo";
    EXPECT_EQ(r.answers[9]["undo"], 1);
    const json& dealtAgain = r.answers[10];
    EXPECT_EQ(Table(r.answers[11]), Table(dealtAgain)) << "a new deal empties the redo list";
    EXPECT_EQ(r.answers[11]["sounds"], json::array());
}

TEST_F(Cli, RedoListSurvivesAResume) {
    CliRun first = Exec("start\n");
    LegalMove m = FindMove(first.answers[0]);
    ASSERT_GE(m.from, 0);
    FreshStore();
    CliRun a = Exec("start\n" + DragCommand(m) + "\nstock\nundo\nundo\npause\n");
    ASSERT_EQ(a.answers.size(), 6u);
    CliRun b = Exec("start\nkey ctrl+y\nkey ctrl+y\nundo\n");
    ASSERT_EQ(b.answers.size(), 4u);
    EXPECT_EQ(b.answers[0]["piles"], a.answers[4]["piles"]);
    EXPECT_EQ(Table(b.answers[1]), Table(a.answers[3]));
    EXPECT_EQ(Table(b.answers[2]), Table(a.answers[2]));
    EXPECT_EQ(b.answers[3]["piles"], a.answers[3]["piles"]) << "the redone entry undoes again";

    // A save written before the redo list existed resumes with nothing to redo.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite").string().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM prefs WHERE key='GameData_Redo'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    CliRun c = Exec("start\nkey ctrl+y\n");
    ASSERT_EQ(c.answers.size(), 2u);
    EXPECT_EQ(c.answers[0]["state"], 2);
    EXPECT_EQ(Table(c.answers[1]), Table(c.answers[0]));
    // A damaged list costs the redo only.
    CliRun d = Exec("set GameData_Redo text [{\"stacks\":[[999]]}]\nstart\nkey ctrl+y\n");
    ASSERT_EQ(d.answers.size(), 3u);
    EXPECT_EQ(d.answers[1]["state"], 2);
    EXPECT_EQ(Table(d.answers[2]), Table(d.answers[1]));
}

TEST_F(Cli, SpokenPlayAnnouncesAScriptedGame) {
    // The built-in first deal: pile tops 6, J, Q, K, 9, 10, 8, 4, A, 7 of clubs.
    struct Step {
        const char* key;
        std::vector<std::string> spoken;
    };
    const Step steps[] = {
        {"Right", {"Pile 2, Jack of clubs, 5 face down"}},
        {"space", {"Picked up Jack of clubs"}},
        {"Left", {"Pile 1, 6 of clubs, 5 face down"}},
        {"Return", {"Cannot put Jack of clubs on pile 1"}},
        {"Right", {"Pile 2, Jack of clubs, 5 face down"}},
        {"Return", {"Dealt a row, 4 deals left"}},
        {"ctrl+z", {"Undone"}},
        {"space", {"Picked up Jack of clubs"}},
        {"Right", {"Pile 3, Queen of clubs, 5 face down"}},
        {"space", {"Moved Jack of clubs to pile 3, pile 2 shows 3 of clubs"}},
        {"Up", {"Pile 3, Queen of clubs, run of 2 to Jack of clubs, 5 face down"}},
        {"ctrl+z", {"Undone"}},
        {"ctrl+y", {"Redone"}},
        {"ctrl+y", {"Nothing to redo"}},
        {"Escape", {}},
    };
    std::string script = "set Setting_SpokenPlay int 1\nstart\n";
    for (const Step& s : steps) script += std::string("key ") + s.key + "\n";
    CliRun r = Exec(script);
    ASSERT_EQ(r.answers.size(), std::size(steps) + 2);
    EXPECT_EQ(r.answers[1]["spoken"], json::array());
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(r.answers[i + 2]["spoken"], json(steps[i].spoken)) << i << ": key " << steps[i].key;

    // Off by default: the same keys say nothing.
    FreshStore();
    CliRun quiet = Exec("start\nkey Right\nkey space\n");
    for (const json& a : quiet.answers) EXPECT_EQ(a["spoken"], json::array());

    // The options screen's switch and Ctrl+Alt+S turn it on and off, and say so.
    FreshStore();
    CliRun toggled = Exec("start\nshow UIOption\npress UIOption.spokenToggle\nget Setting_SpokenPlay\n"
                          "press UIOption.closeButton\nkey ctrl+alt+s\nkey ctrl+alt+s\nget Setting_SpokenPlay\n");
    ASSERT_EQ(toggled.answers.size(), 8u);
    EXPECT_EQ(toggled.answers[3]["int"], 1);
    EXPECT_EQ(toggled.answers[5]["spoken"], json::parse(R"(["Spoken play off"])"));
    EXPECT_EQ(toggled.answers[6]["spoken"], json::parse(R"(["Spoken play on"])"));
    EXPECT_EQ(toggled.answers[7]["int"], 1);
}

TEST_F(Cli, SpokenPlaySpeaksTheGamesLanguage) {
    // The same keys as above in three languages: card names in their own word order, Russian plural forms.
    struct Case {
        const char* language;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"German",
         {"Stapel 2, Kreuz Bube, 5 verdeckt", "Aufgenommen: Kreuz Bube", "Stapel 3, Kreuz Dame, 5 verdeckt",
          "Kreuz Bube auf Stapel 3 gelegt, Stapel 2 zeigt Kreuz 3",
          "Stapel 3, Kreuz Dame, Folge von 2 Karten bis Kreuz Bube, 5 verdeckt", "Rückgängig gemacht", "Nichts rückgängig zu machen",
          "Eine Reihe ausgeteilt, noch 4 Austeilungen"}},
        {"Russian",
         {"Стопка 2, валет треф, 5 закрытых", "Взято: валет треф", "Стопка 3, дама треф, 5 закрытых",
          "Перемещено на стопку 3: валет треф, в стопке 2 сверху 3 треф",
          "Стопка 3, дама треф, ряд из 2 карт, последняя — валет треф, 5 закрытых", "Отменено", "Нечего отменять",
          "Ряд роздан, осталось 4 раздачи"}},
        {"Japanese",
         {"2列目、クラブのジャック、裏向き5枚", "クラブのジャックを持ちました", "3列目、クラブのクイーン、裏向き5枚",
          "クラブのジャックを3列目に移動しました、2列目の一番上はクラブの3",
          "3列目、クラブのクイーン、2枚の並び、最後はクラブのジャック、裏向き5枚", "元に戻しました", "元に戻す操作はありません",
          "1列配りました、残り4回"}},
    };
    for (const Case& c : cases) {
        FreshStore();
        CliRun r = Exec("set Setting_SpokenPlay int 1\nstart\nkey Right\nkey space\nkey Right\nkey space\nkey Up\n"
                        "key ctrl+z\nkey ctrl+z\nkey Return\n",
                        std::string("--lang ") + c.language);
        ASSERT_EQ(r.answers.size(), 10u) << c.language;
        std::vector<std::string> said;
        for (const json& a : r.answers)
            for (const json& line : a["spoken"]) said.push_back(line.get<std::string>());
        EXPECT_EQ(said, c.spoken) << c.language;
    }
}

namespace {

// spider-cli as a child fed one command at a time, so that the libraries it
// has loaded can be read from /proc between two commands.
class CliChild {
public:
    CliChild(const std::string& exe, const std::filesystem::path& data) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(exe.c_str(), exe.c_str(), "--data", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = fdopen(in[1], "w");
        out_ = fdopen(out[0], "r");
    }
    ~CliChild() {
        if (in_) std::fclose(in_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        if (out_) std::fclose(out_);
    }
    json Ask(const std::string& command) {
        if (!in_ || !out_) return json();
        std::fprintf(in_, "%s\n", command.c_str());
        std::fflush(in_);
        std::string line;
        char buf[1 << 16];
        while (std::fgets(buf, sizeof buf, out_)) {
            line += buf;
            if (line.back() == '\n') break;
        }
        return json::parse(line, nullptr, false);
    }
    // Whether a mapped file's name holds `part`.
    bool Maps(const std::string& part) const {
        std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

TEST_F(Cli, LoadsTheDrawingAndNetworkLibrariesOnlyWhenACommandNeedsThem) {
    CliChild cli(SPIDER_CLI_PATH, dir / "data");
    ASSERT_EQ(cli.Ask("start")["ok"], true);
    for (const char* lib : {"libSDL2", "spider-cli-draw.so", "libX11", "libwayland", "libfreetype", "libpng",
                            "spider-net.so", "libcpp-httplib", "libssl", "libcrypto"})
        EXPECT_FALSE(cli.Maps(lib)) << lib << " loaded by a start";
    const json shot = cli.Ask("screenshot " + (dir / "shot.png").string());
    ASSERT_EQ(shot["ok"], true) << shot.dump().substr(0, 300);
    EXPECT_TRUE(cli.Maps("spider-cli-draw.so"));
    EXPECT_TRUE(cli.Maps("libSDL2"));
    EXPECT_FALSE(cli.Maps("libcpp-httplib")) << "no server, no network client";
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 1000u);
}

// The driver copied alone into a folder (with the packaged files beside it),
// its drawing module beside it or not: a screenshot draws only with a module
// nobody else could have changed, and the game plays on either way.
TEST_F(Cli, DrawsOnlyWithADrawingModuleBesideItThatNoOneElseCanChange) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;  // and its folder
        bool module;
        fs::perms perms;
        const char* error;  // in the screenshot's answer; none: it draws
    };
    const Case cases[] = {
        {"none", false, fs::perms::none, "spider-cli-draw.so"},
        {"shared", true, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_all, "writable by anyone"},
        {"own", true, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, nullptr},
    };
    const fs::path built = fs::path(SPIDER_CLI_PATH).parent_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bin = dir / c.name / "bin";
        fs::create_directories(bin);
        fs::copy_file(SPIDER_CLI_PATH, bin / "spider-cli");
        fs::create_directory_symlink(built / "assets", bin / "assets");
        if (c.module) {
            fs::copy_file(built / "spider-cli-draw.so", bin / "spider-cli-draw.so");
            fs::permissions(bin / "spider-cli-draw.so", c.perms);
        }
        CliChild cli((bin / "spider-cli").string(), dir / c.name / "data");
        ASSERT_EQ(cli.Ask("start")["ok"], true);
        const fs::path png = dir / c.name / "shot.png";
        const json shot = cli.Ask("screenshot " + png.string());
        if (c.error) {
            EXPECT_EQ(shot["ok"], false);
            EXPECT_NE(shot.value("error", "").find(c.error), std::string::npos) << shot.dump();
            EXPECT_FALSE(fs::exists(png));
        } else {
            EXPECT_EQ(shot["ok"], true) << shot.dump().substr(0, 300);
            EXPECT_TRUE(fs::exists(png));
        }
        EXPECT_EQ(cli.Ask("stock")["ok"], true);
    }
}

}  // namespace
