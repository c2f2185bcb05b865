// The driver's `press VIEW.FIELD` and its list of shown views, through spider-cli scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Drives spider-cli as a child process and checks the JSON it prints. A test hands Run a whole
// script, and Run returns the parsed answers in command order, so a[0] belongs to the first line,
// usually "start". The tests check the number of answers before indexing, since a driver that
// stopped early would leave the vector short. The data folder lies inside a folder made for the
// test, so stored settings do not carry over from one test to another.
class CliDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders; the removal below clears what an earlier run with the same id may have
        // left.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("views-cli-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<json> Run(const std::string& script) {
        std::filesystem::path file = dir / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the driver opens it.
        std::ofstream(file) << script;
        std::string cmd = std::string(SPIDER_CLI_PATH) + " --data " + (dir / "data").string() + " --levels " +
                          (dir / "none.db").string() + " --script " + file.string() + " 2>/dev/null";
        std::vector<json> out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return out;
        std::string line;
        char buf[65536];
        // One fgets call yields at most 65535 characters, so a longer answer arrives in pieces;
        // only a newline completes it.
        while (fgets(buf, sizeof buf, p)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') {
                // With exceptions off, a malformed line becomes a discarded value and still counts
                // as an answer, keeping later indexes aligned.
                out.push_back(json::parse(line, nullptr, false));
                line.clear();
            }
        }
        pclose(p);
        return out;
    }
    // Compares whole strings. An absent member reads as null, which iterates as empty and gives
    // false.
    static bool Has(const json& list, const std::string& name) {
        for (auto& v : list)
            if (v == name) return true;
        return false;
    }
    std::filesystem::path dir;
};

TEST_F(CliDriverTest, TheHintButtonShowsAHint) {
    auto a = Run("start\npress UIMenu.hitButton\n");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[1]["ok"]);
    EXPECT_TRUE(Has(a[1]["messages"], "UI_Menu_Hit"));
    ASSERT_FALSE(a[1]["hints"].empty());
    EXPECT_EQ(a[1]["hints"][0]["kind"], "user");
}

TEST_F(CliDriverTest, TheStartButtonOpensTheBoxAndNewGameClosesItAndDeals) {
    auto a = Run("start\npress UIMenu.startButton\npress UIStartGameBox.newGameButton\n");
    ASSERT_EQ(a.size(), 3u);
    // Array equality includes order: the box just opened must come last.
    EXPECT_EQ(a[1]["views"], json::parse(R"(["UITop","UIMenu","UIStartGameBox"])"));
    EXPECT_EQ(a[2]["views"], json::parse(R"(["UITop","UIMenu"])"));
    EXPECT_TRUE(Has(a[2]["messages"], "UI_Menu_NewGame"));
    EXPECT_EQ(a[2]["step"], 0);
}

TEST_F(CliDriverTest, OptionAndThemeScreensOpenFromTheMenuAndClose) {
    auto a = Run("start\npress UIMenu.optionButton\nback\npress UIMenu.themeButton\npress UITheme.closeButton\n");
    ASSERT_EQ(a.size(), 5u);
    for (auto& x : a) EXPECT_TRUE(x["ok"]) << x.dump();
    EXPECT_EQ(a[1]["views"], json::parse(R"(["UITop","UIMenu","UIOption"])"));
    EXPECT_EQ(a[2]["views"], json::parse(R"(["UITop","UIMenu"])"));
    EXPECT_EQ(a[3]["views"], json::parse(R"(["UITop","UIMenu","UITheme"])"));
    EXPECT_EQ(a[4]["views"], json::parse(R"(["UITop","UIMenu"])"));
}

TEST_F(CliDriverTest, PressReachesAnEntryOfAListByItsPath) {
    auto a = Run("start\npress UIMenu.themeButton\npress UITheme.itemDict[2].button\nget Setting_ThemeId\n"
                 "press UITheme.itemDict[99].button\n");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_TRUE(a[2]["ok"]) << a[2].dump();
    EXPECT_TRUE(Has(a[2]["messages"], "UI_Theme"));
    // The index in the pressed path, 2, is also the id stored.
    EXPECT_EQ(a[3]["int"], 2);
    EXPECT_FALSE(a[4]["ok"]);
    // The message repeats the full path after the view's name, not just the entry that failed.
    EXPECT_EQ(a[4]["error"], "the view UITheme has no field itemDict[99].button");
}

TEST_F(CliDriverTest, PressNamesWhatIsWrong) {
    auto a = Run("press UIMenu.hitButton\nstart\npress UIStartGameBox.newGameButton\npress UIMenu.noSuchField\n"
                 "press UIMenu\npress UIMenu.devButton\n");
    ASSERT_EQ(a.size(), 6u);
    // Index 1 is left out because it is "start", the one command here that succeeds; index 0 fails
    // for coming before it.
    for (size_t k : {0u, 2u, 3u, 4u, 5u}) EXPECT_FALSE(a[k]["ok"]) << k;
    EXPECT_EQ(a[2]["error"], "the view UIStartGameBox is not shown");
    EXPECT_EQ(a[3]["error"], "the view UIMenu has no field noSuchField");
    EXPECT_EQ(a[5]["error"], "UIMenu.devButton is hidden");
}

}  // namespace

namespace {

TEST_F(CliDriverTest, TheQuitQuestionNoKeepsTheGameAndYesEndsTheDriver) {
    // Six commands give five answers: a[1] and a[3] are the two backs, a[2] the no, a[4] the yes.
    auto a = Run("start\nback\npress KivQuitWindow.cancelButton\nback\npress KivQuitWindow.okButton\nstate\n");
    // Nothing answers after the yes: the driver has gone, as the window does.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1]["views"], json::parse(R"(["UITop","UIMenu","KivQuitWindow"])"));
    EXPECT_EQ(a[2]["views"], json::parse(R"(["UITop","UIMenu"])"));
    EXPECT_TRUE(a[4]["ok"]);
}

TEST_F(CliDriverTest, SettingsScreensAreReachedByTheirPaths) {
    // List entries are reached by number or by name, as in [2] and [Korean]; the settings read at
    // the end show both presses were stored.
    auto a = Run("start\npress UIMenu.optionButton\npress UIOption.orientationToggle[2]\npress UIOption.languageButton\n"
                 "press UILanguages.itemDict[Korean].selectedButton\nget Setting_Language\nget Setting_Orientation\n");
    ASSERT_EQ(a.size(), 7u);
    for (auto& x : a) EXPECT_TRUE(x["ok"]) << x.dump();
    EXPECT_TRUE(Has(a[2]["messages"], "UI_Setting_Orientation_Changed"));
    EXPECT_EQ(a[3]["views"], json::parse(R"(["UITop","UIMenu","UIOption","UILanguages"])"));
    EXPECT_TRUE(Has(a[4]["messages"], "UI_Setting_Language_Changed"));
    EXPECT_EQ(a[5]["text"], "Korean");
    EXPECT_EQ(a[6]["int"], 2);
}

}  // namespace
