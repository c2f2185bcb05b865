// spider-solver: proves deals winnable and writes them as solved-deal files.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/NumberText.h"
#include "tools/solver/Bench.h"
#include "tools/solver/DealBatch.h"
#include "tools/solver/LevelJson.h"
#include "solver/Solver.h"

namespace {

// Printed as it stands, so its numbers are copies kept by hand: the bench seeds, the 50 verdict
// positions, the 30 cancelled searches and the 10 second limit also live in BenchOptions and main,
// and must change together.
constexpr const char* HELP = R"(spider-solver: finds winning lines for deals of Spider (difficulty 1, 2, 4)
and Brisko (difficulty 10, 11) under the game's rules, with every card known.

  spider-solver --difficulty D --count N --seed S [--threads T] [--time-limit SEC] --out FILE
      Deals N deals of batch S, solves them on T threads (default: all cores) and
      writes the won ones as a JSON array of {id, difficulty, cards, steps, moves,
      difficultyRate}. Codes are 100000 + 1000000*S + index (S <= 2146). The same
      seed gives the same file whatever T.
  spider-solver --difficulty D --deal IDS [--id CODE] [--time-limit SEC]
      Solves one deal (ids in deal order, comma-separated) and prints its entry on
      one line, or {"solved":false,...}.
  spider-solver --bench [--bench-difficulty D] [--bench-deals N] [--bench-seed S] [--bench-verdicts N]
                [--bench-cancel N] [--bench-file FILE]
      Solves the fixed bench deals (seeds 2024 and 7, or only S) on one thread and
      prints the share won, median and 95th-percentile time, positions per second and
      peak memory per difficulty and seed, and the deals not won with their time;
      then the time of the game's verdict after a move on N positions per difficulty
      (default 50) part-way along winning lines, and the time N searches (default 30)
      take to stop when cancelled mid-way;
      compares with the figures of the previous run (default FILE: solver-bench.json
      beside the executable).

  --time-limit SEC   search budget per deal, default 10; counted in positions
                     (SEC x 750000, Brisko SEC x 1300000: about SEC seconds on one
                     core), not wall time, so results never depend on load
  --node-limit N     search budget per deal in positions (overrides --time-limit)
  --no-shorten       keep the search line as found
  --help             this text
)";

// The largest search budget taken: years of search, far beyond any run.
constexpr std::uint64_t kMaxNodeLimit = 1000000000000000000ULL;

// Ends the process with status 2 through std::exit, not by throwing, so calls inside main's try
// block do not reach its catch. Helpers rely on it never returning.
[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "spider-solver: " << message << "\n";
    std::exit(2);
}

// A whole number within [min, max]; anything else, however large, is refused
// rather than wrapped into the range.
std::uint64_t ParseUnsigned(const std::string& name, const std::string& text, std::uint64_t min, std::uint64_t max) {
    // Both bounds are allowed values: --threads passes 1 and 256, so 0 and 257 are refused.
    const auto v = engine::ParseInteger<std::uint64_t>(text, min, max);
    if (!v) {
        Fail(name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
             text + "'");
    }
    // Fail does not return, so v holds a value here.
    return *v;
}

int ParseDifficulty(const std::string& name, const std::string& text) {
    // The range only bounds the parse; the support check decides. 3 parses but is still refused.
    const auto v = engine::ParseInteger<int>(text, 0, 100);
    if (!v || !solver::IsSupportedDifficulty(*v)) Fail(name + " must be 1, 2, 4, 10 or 11, not '" + text + "'");
    return *v;
}

double ParsePositive(const std::string& name, const std::string& text) {
    char* endp = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &endp);
    // Empty text needs its own test, because strtod then stops at the terminating zero as if all
    // was read. Writing !(v > 0) also refuses NaN, which a plain v <= 0 would let through, and the
    // upper limit refuses infinity.
    if (text.empty() || *endp != '\0' || errno != 0 || !(v > 0) || v > 1e6) {
        Fail(name + " needs a positive number of seconds, not '" + text + "'");
    }
    return v;
}

std::vector<int> ParseIds(const std::string& text) {
    std::vector<int> ids;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        // Only a loose bound on a single id; main passes the whole list to CheckDeal afterwards.
        const auto id = engine::ParseInteger<int>(piece, 0, 9999);
        if (!id) Fail("--deal needs card ids separated by ',', not '" + piece + "'");
        ids.push_back(*id);
    }
    // getline yields no empty piece after a final comma, so "5," would otherwise read the same as
    // "5".
    if (!text.empty() && text.back() == ',') Fail("--deal ends with ','");
    return ids;
}

// Follows the Linux link to the running program; where it cannot be read, the current directory is
// used instead.
std::string ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

// Collects the options first, then runs one of three modes, tested in this order: bench, single
// deal, batch. The status is 0 for success, 1 when a single deal is not solved, and 2 for refused
// options, exceptions or an empty command line; bench returns the status of RunBench.
int main(int argc, char** argv) {
    // Flags without a value, then flags with one.
    const std::map<std::string, bool> known{
        {"--help", false},       {"--bench", false},      {"--no-shorten", false},
        {"--difficulty", true},  {"--count", true},       {"--seed", true},
        {"--threads", true},     {"--time-limit", true},  {"--node-limit", true},
        {"--out", true},         {"--deal", true},        {"--id", true},
        {"--bench-deals", true}, {"--bench-file", true},  {"--bench-difficulty", true},
        {"--bench-seed", true},  {"--bench-cancel", true},
        {"--bench-verdicts", true}};
    std::map<std::string, std::string> opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto it = known.find(a);
        if (it == known.end()) Fail("unknown option '" + a + "' (see --help)");
        if (opt.count(a)) Fail(a + " given twice");
        if (it->second) {
            if (i + 1 >= argc) Fail(a + " needs a value");
            // The next argument is taken as the value whatever it looks like, and the loop skips
            // past it.
            opt[a] = argv[++i];
        } else {
            opt[a] = "";
        }
    }
    auto has = [&opt](const char* k) { return opt.count(k) > 0; };
    // Tested after the whole command line is parsed, so an unknown option fails even next to
    // --help.
    if (has("--help") || argc == 1) {
        std::cout << HELP;
        return argc == 1 ? 2 : 0;
    }

    solver::SolveOptions solve;
    // Stays in seconds until the difficulty is known, because the positions per second differ: by
    // the rates in HELP, 2 seconds are 1500000 positions for difficulty 1 and 2600000 for 10.
    double timeLimit = 10.0;
    // Parsed even when --node-limit overrides it, so a malformed value is still refused.
    if (has("--time-limit")) timeLimit = ParsePositive("--time-limit", opt["--time-limit"]);
    const bool nodeLimit = has("--node-limit");
    if (nodeLimit) solve.maxExpanded = ParseUnsigned("--node-limit", opt["--node-limit"], 1, kMaxNodeLimit);
    solve.shorten = !has("--no-shorten");

    try {
        if (has("--bench")) {
            for (const char* k : {"--difficulty", "--count", "--seed", "--out", "--deal", "--id", "--threads", "--node-limit"}) {
                if (has(k)) Fail(std::string(k) + " cannot be used with --bench");
            }
            solver::BenchOptions bench;
            bench.timeLimit = timeLimit;
            // The default record sits beside the executable, so runs started from different
            // directories compare with the same figures.
            bench.recordPath = has("--bench-file") ? opt["--bench-file"] : ExecutableDir() + "/solver-bench.json";
            if (has("--bench-deals")) {
                bench.dealsOverride =
                    static_cast<int>(ParseUnsigned("--bench-deals", opt["--bench-deals"], 1, solver::MAX_BATCH_COUNT));
            }
            if (has("--bench-verdicts")) {
                bench.verdictPositions = static_cast<int>(ParseUnsigned("--bench-verdicts", opt["--bench-verdicts"], 0, 100000));
            }
            if (has("--bench-cancel")) {
                bench.cancelTrials = static_cast<int>(ParseUnsigned("--bench-cancel", opt["--bench-cancel"], 0, 100000));
            }
            // Replaces the whole default list, so one set of deals is run instead of two.
            if (has("--bench-seed")) bench.seeds = {ParseUnsigned("--bench-seed", opt["--bench-seed"], 0, kMaxNodeLimit)};
            if (has("--bench-difficulty")) bench.difficulties = {ParseDifficulty("--bench-difficulty", opt["--bench-difficulty"])};
            return solver::RunBench(bench, std::cout);
        }

        if (!has("--difficulty")) Fail("--difficulty is required (1, 2, 4, 10 or 11)");
        const int difficulty = ParseDifficulty("--difficulty", opt["--difficulty"]);
        const solver::Variant variant = solver::VariantFor(difficulty);
        // A budget of 0 would make Solve return unsolved without searching, so a tiny time limit
        // still gets one position.
        if (!nodeLimit) solve.maxExpanded = std::max<std::uint64_t>(1, solver::BudgetForSeconds(difficulty, timeLimit));

        if (has("--deal")) {
            for (const char* k : {"--count", "--seed", "--out", "--threads"}) {
                if (has(k)) Fail(std::string(k) + " cannot be used with --deal");
            }
            const auto deal = ParseIds(opt["--deal"]);
            // Solve would throw for a bad deal as well; checking here lets the message name the
            // option.
            const auto problem = solver::CheckDeal(variant, deal);
            if (!problem.empty()) Fail("--deal: " + problem);
            int id = 0;
            // The upper bound is the largest int, so the cast keeps the value.
            if (has("--id")) id = static_cast<int>(ParseUnsigned("--id", opt["--id"], 0, 2147483647));
            solver::Solver s;
            const auto r = s.Solve(variant, deal, solve);
            if (r.solved) {
                std::cout << solver::LevelJson(id, difficulty, deal, r).dump() << "\n";
                return 0;
            }
            // Not solved means that the position budget ran out, not that the deal cannot be won.
            nlohmann::ordered_json j;
            j["solved"] = false;
            j["difficulty"] = difficulty;
            j["positions"] = r.stats.expanded;
            std::cout << j.dump() << "\n";
            return 1;
        }

        if (has("--id")) Fail("--id is only for --deal");
        for (const char* k : {"--count", "--seed", "--out"}) {
            if (!has(k)) Fail(std::string(k) + " is required with --count (or use --deal, --bench)");
        }
        solver::BatchOptions batch;
        batch.difficulty = difficulty;
        batch.count = ParseUnsigned("--count", opt["--count"], 1, solver::MAX_BATCH_COUNT);
        // By the formula in HELP, seed 3 and index 5 give code 3100005. Codes are held as int, and
        // those of seed 2146 start at 2146100000, close below the int limit of 2147483647.
        batch.seed = ParseUnsigned("--seed", opt["--seed"], 0, solver::MAX_CODE_SEED);
        // hardware_concurrency may return 0 when the number of cores is unknown.
        batch.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        if (has("--threads")) batch.threads = static_cast<int>(ParseUnsigned("--threads", opt["--threads"], 1, 256));
        batch.solve = solve;
        const std::string outPath = opt["--out"];
        if (outPath.empty()) Fail("--out needs a file name");

        // About 20 progress updates per batch: 100 deals report every 5. For fewer than 20 deals
        // the division gives 0, which must be raised to 1 because the callback takes a remainder
        // by step.
        const std::uint64_t step = std::max<std::uint64_t>(1, batch.count / 20);
        const bool tty = isatty(STDERR_FILENO) != 0;
        // Runs on the worker threads, but RunBatch holds its lock during the call, so updates do
        // not mix. The test for the last deal matters when count is no multiple of step: 45 deals
        // report every 2 and then at 45.
        const auto result = solver::RunBatch(batch, [&](std::uint64_t done) {
            if (tty && (done % step == 0 || done == batch.count)) {
                std::cerr << "\r" << done << "/" << batch.count << " deals" << std::flush;
            }
        });
        // Progress rewrites one line with a carriage return; this moves off it before the summary.
        if (tty) std::cerr << "\n";

        // Written beside the target and renamed, so a failed run leaves no half file.
        const std::string tmp = outPath + ".tmp";
        {
            std::ofstream o(tmp);
            o << "[\n";
            for (std::size_t i = 0; i < result.levels.size(); ++i) {
                // JSON allows no comma after the last entry. With no solved deals the loop writes
                // nothing and the file is an empty array.
                o << result.levels[i].dump() << (i + 1 < result.levels.size() ? ",\n" : "\n");
            }
            o << "]\n";
            if (!o) Fail("cannot write " + tmp);
        }
        std::error_code ec;
        // The temporary name is in the same directory as the target, so the rename stays on one
        // file system, and it replaces an existing file.
        std::filesystem::rename(tmp, outPath, ec);
        if (ec) Fail("cannot write " + outPath + ": " + ec.message());
        std::cerr << "solved " << result.levels.size() << " of " << batch.count << " deals, " << result.unsolved.size()
                  << " unsolved within the budget; wrote " << outPath << "\n";
        // Unsolved deals do not change the status; only the summary on stderr tells of them.
        return 0;
    } catch (const std::exception& e) {
        // Also receives a worker's failure, which RunBatch rethrows on this thread after joining
        // the others.
        Fail(e.what());
    }
}
