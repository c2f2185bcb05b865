// The programs' command lines: a number outside what an option allows is
// refused with exit status 2 and one line naming the option, never wrapped
// into some other value; a level database that is no regular file is refused
// before it can block.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each row of kOptions describes one run of a program, and GoogleTest turns it into a test of its
// own. The fixture makes one scratch folder for the whole suite, holding a subfolder and a FIFO
// that some rows pass as level files. The test body puts that folder's path in place of @, runs
// the program through the shell with its output captured, and compares exit status and text with
// the row. Rows share the folder but no other state.
struct OptionCase {
    const char* name;
    const char* program;
    std::string args;    // @ stands for this test's folder
    int status;          // the exit status
    std::string output;  // part of what is printed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in OptionCase's namespace.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time apart. Ids are reused, so a
        // folder left by an earlier process is removed first.
        dir_ = fs::path(::testing::TempDir()) / ("options-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
        // Nothing ever opens the other end, so a program that opened this FIFO for plain reading
        // would hang, and the test with it.
        ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static fs::path dir_;
};
fs::path ProgramOptions::dir_;

// Despite the name, one row expects success: DriverScreenAtTheLimit passes 8192x100, which shows
// that both bounds are themselves allowed.
TEST_P(ProgramOptions, OutOfRangeValuesAreRefused) {
    const OptionCase& c = GetParam();
    auto expand = [](std::string text) {
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir_.string());
        return text;
    };
    // The expected text is expanded too, because a message may repeat the path: @/fifo has to
    // become the same full path on both sides. The arguments go into the command unquoted, so that
    // the shell splits them into separate options.
    const std::string args = expand(c.args), wanted = expand(c.output);
    // No display and no input: a refused option never gets as far as needing them.
    const std::string command = "env -u DISPLAY SDL_VIDEODRIVER=offscreen '" + std::string(c.program) + "' " + args +
                                " </dev/null 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string output;
    char buf[4096];
    // Reads until the program closes its output, so a long message cannot leave it stuck on a full
    // pipe while pclose waits for it to end.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    const int st = pclose(p);
    // A crash shows up here as a signal, or below as a status above 128 when the shell passes it
    // on. Neither can pass for the expected 0 or 2.
    ASSERT_TRUE(WIFEXITED(st)) << output;
    EXPECT_EQ(WEXITSTATUS(st), c.status) << output;
    EXPECT_NE(output.find(wanted), std::string::npos) << "wanted '" << wanted << "' in:\n" << output;
}

// Follows the option's name and ends with the opening quote, so a row can go on with the refused
// value and a closing quote, or stop here and leave the value unchecked.
const std::string kFromOne = " needs a whole number from 1 to 1000000, not '";
const std::string kScreen = "--screen needs WxH, each side 100 to 8192";

// A Spider deck in id order: a deal the solver takes, so that its other options are read.
const std::string kDeck = [] {
    std::string ids;
    // Gives 0,1,2 and so on up to 103, with a comma before every id but the first.
    for (int id = 0; id < 104; ++id) ids += (id ? "," : "") + std::to_string(id);
    return ids;
}();

// The strings above must stay defined before this table, since globals of one source file are
// initialized in order. Many values sit just past a limit or would turn valid if cut to 32 bits:
// 4294967297 is 2^32 + 1 and would become 1, and 4294967396 would become 100, the smallest side.
// 2147483648 is one more than an int holds, and 18446744073709551616 is 2^64. Seed 2147 is refused
// because its codes start at 2147100000 and would pass the int limit from index 383648 on.
const OptionCase kOptions[] = {
    {"SolverBenchDealsBeyondSixtyFourBits", SPIDER_SOLVER_PATH, "--bench --bench-deals 18446744073709551616", 2,
     "--bench-deals" + kFromOne + "18446744073709551616'"},
    {"SolverBenchDealsThatWouldWrapToBillions", SPIDER_SOLVER_PATH, "--bench --bench-deals 18446744073709551", 2,
     "--bench-deals" + kFromOne},
    {"SolverBenchDealsBeyondAnInt", SPIDER_SOLVER_PATH, "--bench --bench-deals 2147483648", 2, "--bench-deals" + kFromOne},
    {"SolverBenchDealsZero", SPIDER_SOLVER_PATH, "--bench --bench-deals 0", 2, "--bench-deals" + kFromOne},
    {"SolverBenchDifficultyThatWouldWrapToOne", SPIDER_SOLVER_PATH, "--bench --bench-difficulty 4294967297", 2,
     "--bench-difficulty must be 1, 2, 4, 10 or 11, not '4294967297'"},
    {"SolverDifficultyNegative", SPIDER_SOLVER_PATH, "--difficulty -1 --deal 1", 2,
     "--difficulty must be 1, 2, 4, 10 or 11, not '-1'"},
    {"SolverCountBeyondTheBatch", SPIDER_SOLVER_PATH, "--difficulty 1 --count 1000001 --seed 1 --out @/x", 2,
     "--count" + kFromOne + "1000001'"},
    {"SolverSeedBeyondTheCodes", SPIDER_SOLVER_PATH, "--difficulty 1 --count 1 --seed 2147 --out @/x", 2,
     "--seed needs a whole number from 0 to 2146, not '2147'"},
    {"SolverThreadsThatWouldWrap", SPIDER_SOLVER_PATH, "--difficulty 1 --count 1 --seed 1 --threads 4294967297 --out @/x",
     2, "--threads needs a whole number from 1 to 256"},
    {"SolverIdBeyondAnInt", SPIDER_SOLVER_PATH, "--difficulty 1 --deal " + kDeck + " --id 2147483648", 2,
     "--id needs a whole number from 0 to 2147483647, not '2147483648'"},
    {"SolverNodeLimitNotAWholeNumber", SPIDER_SOLVER_PATH, "--difficulty 1 --deal " + kDeck + " --node-limit 1e3", 2,
     "--node-limit needs a whole number from 1 to"},
    {"DriverScreenBeyondTheLimit", SPIDER_CLI_PATH, "--data @/data --screen 8193x1280", 2, kScreen},
    {"DriverScreenThatWouldWrap", SPIDER_CLI_PATH, "--data @/data --screen 4294967396x1280", 2, kScreen},
    {"DriverScreenWithTrailingText", SPIDER_CLI_PATH, "--data @/data --screen 720x1280px", 2, kScreen},
    {"DriverScreenAtTheLimit", SPIDER_CLI_PATH, "--data @/data --screen 8192x100", 0, ""},
    {"DriverSeedNotAWholeNumber", SPIDER_CLI_PATH, "--data @/data --seed 12ab", 2,
     "--seed needs a whole number from 0 to 18446744073709551615, not '12ab'"},
    {"DriverSeedBeyondSixtyFourBits", SPIDER_CLI_PATH, "--data @/data --seed 18446744073709551616", 2,
     "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
    {"DriverLevelsFifo", SPIDER_CLI_PATH, "--data @/data --levels @/fifo", 2, "--levels: @/fifo is not a regular file"},
    {"DriverLevelsFolder", SPIDER_CLI_PATH, "--data @/data --levels @/folder", 2, "is not a regular file"},
    {"WindowScreenBeyondTheLimit", SPIDER_WINDOW_PATH, "--data @/data --screen 100x10000", 2, kScreen},
    {"WindowBenchFramesThatWouldWrap", SPIDER_WINDOW_PATH, "--data @/data --bench-frames 4294967297", 2,
     "--bench-frames needs a number of frames from 1 to 1000000"},
    {"WindowBenchFramesZero", SPIDER_WINDOW_PATH, "--data @/data --bench-frames 0", 2, "--bench-frames needs"},
    {"WindowLevelsFifo", SPIDER_WINDOW_PATH, "--data @/data --levels @/fifo", 2, "is not a regular file"},
};

// The row's name becomes the last part of the test's name, so it must be unique and made of
// letters, digits and underscores. Without this function the rows would be numbered.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptions, ::testing::ValuesIn(kOptions),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
