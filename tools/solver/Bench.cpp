/*
 * Measures the solver on seeded deals and compares the figures with those of an earlier run.
 * RunBench() loads the old JSON record, solves a set of deals for each seed and difficulty, and
 * prints a row per set. On request it also times verdicts on positions part-way through a game and
 * how fast a search obeys its cancel flag. Fresh figures replace their entries in the record,
 * which is written back at the end if a path was given.
 */
#include "tools/solver/Bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <atomic>
#include <fstream>
#include <thread>
#include <ostream>

#include <nlohmann/json.hpp>

#include "rules/CardEncoding.h"
#include "solver/Solver.h"

namespace solver {
namespace {

// Positions the exhaustive check of an unsolved small-variant deal may visit.
constexpr std::uint64_t PROOF_POSITIONS = 20000000;

int StandardDeals(int difficulty) {
    switch (difficulty) {
        case 4: return 200;
        case 2: return 200;
        default: return 300;
    }
}

// The peak belongs to the whole process and never falls, so the figure of a later set includes
// what earlier sets used.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kB
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A missing or unparsable file gives a null value, which RunBench() sees as "not an object" and so
// as nothing to compare with.
nlohmann::json ReadRecord(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

std::string Delta(double now, double before, const char* unit, bool lowerIsBetter) {
    char buf[96];
    const double d = now - before;
    // Better means that the change goes the wanted way: from 7 ms to 5 ms with lowerIsBetter gives
    // "-2 ms (better)", while a won share falling by 2 gives "(worse)".
    const char* verdict = std::abs(d) < 1e-9 ? "same" : ((d < 0) == lowerIsBetter ? "better" : "worse");
    std::snprintf(buf, sizeof buf, "%+.3g%s (%s)", d, unit, verdict);
    return buf;
}

struct CancelFigures {
    double medianMs = 0;
    double maxMs = 0;
};

// Time from raising the cancel flag to the search returning, at moments
// spread over the first second and a half of searches as long as a table
// verdict's budget, so table growth and restarts are met too.
CancelFigures MeasureCancel(int trials) {
    const Variant variant = VariantFor(4);
    std::vector<double> ms;
    Solver solver;
    for (int i = 0; i < trials; ++i) {
        // The seed is fixed at 99, so each run measures the same deals.
        const auto position = OpeningPosition(variant, SeededDeal(variant, 99, static_cast<std::uint64_t>(i)));
        std::atomic<bool> cancel{false};
        std::atomic<bool> returned{false};
        std::chrono::steady_clock::time_point end;
        SolveOptions o;
        // About a billion positions, meant to let the flag rather than the budget end the search.
        o.maxExpanded = 1u << 30;
        o.shorten = false;
        o.cancel = &cancel;
        std::thread t([&] {
            solver.Solve(position, o);
            end = std::chrono::steady_clock::now();
            returned = true;
        });
        // Spreads the waits over 20 to 1519 ms: trial 0 waits 20, trial 1 waits 297, and trial 6
        // wraps around to 182. The loop below leaves early if the search ends by itself.
        const auto wait = std::chrono::milliseconds(20 + (i * 277) % 1500);
        const auto t0 = std::chrono::steady_clock::now();
        while (!returned && std::chrono::steady_clock::now() - t0 < wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto raised = std::chrono::steady_clock::now();
        cancel = true;
        t.join();
        // After the join, end can be read without a lock. A search that finished before the flag
        // was raised says nothing about cancelling and is left out, so the figures may rest on
        // fewer samples than trials.
        if (end > raised) ms.push_back(std::chrono::duration<double, std::milli>(end - raised).count());
    }
    CancelFigures f;
    if (!ms.empty()) {
        f.medianMs = Quantile(ms, 0.5);
        f.maxMs = *std::max_element(ms.begin(), ms.end());
    }
    return f;
}

struct VerdictFigures {
    int positions = 0, winnable = 0, lost = 0, undecided = 0;
    double medianMs = 0, p95Ms = 0;
};

// The game's after-move verdict on positions part-way along winning lines
// of seeded deals: the search with the verdict budget, then the proof when
// it fails, as the game's worker runs them.
VerdictFigures MeasureVerdicts(int difficulty, int count) {
    const Variant variant = VariantFor(difficulty);
    Solver solver;
    SolveOptions lineOptions;
    lineOptions.maxExpanded = BudgetForSeconds(difficulty, VERDICT_SECONDS);
    SolveOptions verdictOptions = lineOptions;
    verdictOptions.shorten = false;
    VerdictFigures f;
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const auto opening = OpeningPosition(variant, SeededDeal(variant, 99, static_cast<std::uint64_t>(i)));
        const auto line = solver.Solve(opening, lineOptions);
        // Without a winning line there is no position to take from it, so f.positions can be lower
        // than count.
        if (!line.solved) continue;
        // Cuts the line after one to five sixths of its moves, in turn: of 120 moves, deal 0 keeps
        // 20, deal 4 keeps 100 and deal 5 keeps 20 again. The end of the line is never reached.
        const auto cut = static_cast<std::ptrdiff_t>(line.moves.size() * static_cast<std::size_t>(i % 5 + 1) / 6);
        const auto position = PositionAfter(opening, {line.moves.begin(), line.moves.begin() + cut});
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = solver.Solve(position, verdictOptions);
        // A solved position needs no proof, and a proof budget of 0 leaves the verdict Unknown,
        // which is counted as undecided. The time taken below covers search and proof together.
        const std::uint64_t proofBudget = VerdictProofPositions(position);
        const Proof proof = r.solved           ? Proof::Winnable
                            : proofBudget == 0 ? Proof::Unknown
                                               : ProvePosition(position, proofBudget);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++f.positions;
        if (proof == Proof::Winnable) ++f.winnable;
        else if (proof == Proof::Unwinnable) ++f.lost;
        else ++f.undecided;
    }
    f.medianMs = Quantile(ms, 0.5);
    f.p95Ms = Quantile(ms, 0.95);
    return f;
}

}  // namespace

// Answers 1 only when the record could not be written; slower or worse figures do not change the
// result.
int RunBench(const BenchOptions& options, std::ostream& out) {
    const auto previous = options.recordPath.empty() ? nlohmann::json{} : ReadRecord(options.recordPath);
    // Figures measured under another time limit are not comparable; the record then starts empty
    // and the old figures are dropped on writing. The is_object() test comes first because value()
    // throws on anything but an object.
    const bool comparable = previous.is_object() && previous.contains("figures") &&
                            previous.value("timeLimit", 0.0) == options.timeLimit;
    // Figures of sets not run this time are kept from the last record.
    nlohmann::json record = comparable ? previous : nlohmann::json::object();
    record["timeLimit"] = options.timeLimit;
    SolveOptions solve;
    Solver solver;
    char line[256];
    std::snprintf(line, sizeof line, "budget %.3g s = %llu positions per deal (Brisko %llu); one thread\n",
                  options.timeLimit, static_cast<unsigned long long>(BudgetForSeconds(4, options.timeLimit)),
                  static_cast<unsigned long long>(BudgetForSeconds(10, options.timeLimit)));
    out << line;
    std::snprintf(line, sizeof line, "%-5s %5s %6s %8s %11s %9s %10s %8s %12s %8s %9s %9s\n", "diff", "seed", "deals",
                  "won", "unwinnable", "mean ms", "median ms", "p95 ms", "positions/s", "peak MB", "search MB",
                  "avg steps");
    out << line;
    std::vector<std::string> keys;
    std::vector<std::pair<std::uint64_t, int>> sets;
    for (std::uint64_t seed : options.seeds) {
        for (int difficulty : options.difficulties) sets.emplace_back(seed, difficulty);
    }
    for (const auto& [seed, difficulty] : sets) {
        const Variant variant = VariantFor(difficulty);
        // A very small time limit could give a budget of 0; at least one position is allowed.
        solve.maxExpanded = std::max<std::uint64_t>(1, BudgetForSeconds(difficulty, options.timeLimit));
        const int count = options.dealsOverride > 0 ? options.dealsOverride : StandardDeals(difficulty);
        std::vector<double> ms;
        std::uint64_t won = 0, expanded = 0, steps = 0, unwinnable = 0, searchBytes = 0;
        double seconds = 0;
        std::string lost;
        for (int i = 0; i < count; ++i) {
            const auto deal = SeededDeal(variant, seed, static_cast<std::uint64_t>(i));
            const auto t0 = std::chrono::steady_clock::now();
            // Only the solving is timed; dealing the cards stays outside the clock.
            const SolveResult r = solver.Solve(variant, deal, solve);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ms.push_back(s * 1000.0);
            seconds += s;
            expanded += r.stats.expanded;
            searchBytes = std::max(searchBytes, r.stats.peakBytes);
            if (r.solved) {
                ++won;
                // Steps are summed for won deals only, and avgSteps is later divided by won, not
                // by count.
                steps += r.moves.size();
                continue;
            }
            // A deal that spent the whole budget shows what the time limit
            // means on this machine.
            char buf[64];
            // Builds a list of deal numbers with their times, such as "12 (30.1 s), 47 (29.8 s)",
            // so that a lost deal can be run again from its seed and number.
            std::snprintf(buf, sizeof buf, "%s%d (%.1f s)", lost.empty() ? "" : ", ", i, s);
            lost += buf;
            // The exhaustive check runs for Brisko difficulties only, so provedUnwinnable stays 0
            // for the others.
            if (rules::IsBriskoDifficulty(difficulty) && ProveDeal(variant, deal, PROOF_POSITIONS) == Proof::Unwinnable) {
                // Outside the timing: shows whether a loss was the solver's.
                ++unwinnable;
            }
        }
        nlohmann::json fig;
        fig["deals"] = count;
        // count is above zero here, as it is either a positive override or a standard number.
        fig["wonShare"] = static_cast<double>(won) / count;
        fig["provedUnwinnable"] = unwinnable;
        fig["meanMs"] = seconds * 1000.0 / count;
        fig["medianMs"] = Quantile(ms, 0.5);
        fig["p95Ms"] = Quantile(ms, 0.95);
        // Total positions over total time, not a mean of the rates per deal, so long searches
        // weigh more: 2,000,000 positions in 4 s give 500,000.
        fig["positionsPerSecond"] = seconds > 0 ? static_cast<double>(expanded) / seconds : 0.0;
        fig["peakMB"] = PeakMegabytes();
        fig["searchMB"] = static_cast<double>(searchBytes) / (1024.0 * 1024.0);
        fig["avgSteps"] = won > 0 ? static_cast<double>(steps) / static_cast<double>(won) : 0.0;
        std::snprintf(line, sizeof line, "%-5d %5llu %6d %7.1f%% %11llu %9.1f %10.1f %8.1f %12.0f %8.0f %9.0f %9.1f\n",
                      difficulty, static_cast<unsigned long long>(seed), count, 100.0 * fig["wonShare"].get<double>(),
                      static_cast<unsigned long long>(unwinnable),
                      fig["meanMs"].get<double>(), fig["medianMs"].get<double>(), fig["p95Ms"].get<double>(),
                      fig["positionsPerSecond"].get<double>(), fig["peakMB"].get<double>(),
                      fig["searchMB"].get<double>(), fig["avgSteps"].get<double>());
        out << line;
        if (!lost.empty()) out << "      not won: " << lost << "\n";
        out << std::flush;
        // Difficulty first, then seed: "4/7" is difficulty 4 with seed 7. The comparison below
        // looks sets up by this key.
        const std::string key = std::to_string(difficulty) + "/" + std::to_string(seed);
        keys.push_back(key);
        record["figures"][key] = fig;
    }

    if (options.verdictPositions > 0) {
        std::snprintf(line, sizeof line, "verdict after a move (budget %.3g s, then the proof), positions part-way along winning lines:\n",
                      VERDICT_SECONDS);
        out << line;
        // The verdict positions come from a fixed seed, so they are measured once per difficulty
        // and not once per seed.
        for (int difficulty : options.difficulties) {
            const VerdictFigures v = MeasureVerdicts(difficulty, options.verdictPositions);
            std::snprintf(line, sizeof line,
                          "  %-3d %3d positions: median %8.1f ms, p95 %8.1f ms; winnable %d, lost %d, undecided %d\n",
                          difficulty, v.positions, v.medianMs, v.p95Ms, v.winnable, v.lost, v.undecided);
            out << line << std::flush;
            record["verdict"][std::to_string(difficulty)] = {{"positions", v.positions}, {"medianMs", v.medianMs},
                                                            {"p95Ms", v.p95Ms},         {"undecided", v.undecided}};
        }
    }
    if (options.cancelTrials > 0) {
        const CancelFigures c = MeasureCancel(options.cancelTrials);
        std::snprintf(line, sizeof line,
                      "cancel: %d searches of four-suit deals stopped mid-search: median %.2f ms, max %.2f ms\n",
                      options.cancelTrials, c.medianMs, c.maxMs);
        out << line << std::flush;
        record["cancel"] = {{"trials", options.cancelTrials}, {"medianMs", c.medianMs}, {"maxMs", c.maxMs}};
    }

    const std::string key = "figures";
    if (comparable) {
        out << "compared with the previous run:\n";
        // keys holds only the sets of this run; figures carried over from the old record would
        // just be compared with themselves.
        for (const std::string& d : keys) {
            const auto& fig = record[key][d];
            // Sets new to the record, or run with another number of deals, are skipped. contains()
            // must be asked first, because previous is const and [] cannot add a missing key.
            if (!previous[key].contains(d) || previous[key][d].value("deals", 0) != fig.value("deals", 0)) continue;
            const auto& was = previous[key][d];
            out << "  " << d << ": won " << Delta(100 * fig["wonShare"].get<double>(), 100 * was["wonShare"].get<double>(), "%", false)
                << ", mean " << Delta(fig["meanMs"].get<double>(), was.value("meanMs", 0.0), " ms", true)
                << ", median " << Delta(fig["medianMs"].get<double>(), was["medianMs"].get<double>(), " ms", true)
                << ", p95 " << Delta(fig["p95Ms"].get<double>(), was["p95Ms"].get<double>(), " ms", true)
                << ", steps " << Delta(fig["avgSteps"].get<double>(), was["avgSteps"].get<double>(), "", true) << "\n";
        }
    } else if (!options.recordPath.empty()) {
        out << "no comparable previous run recorded\n";
    }
    // Opening the file empties it, so this comes after all measuring: a run broken off earlier
    // leaves the old record as it was.
    if (!options.recordPath.empty()) {
        std::ofstream o(options.recordPath);
        o << record.dump(2) << "\n";
        // A failed open also shows here, since writing to an unopened stream leaves it in a failed
        // state.
        if (!o) {
            out << "could not write " << options.recordPath << "\n";
            return 1;
        }
        out << "figures written to " << options.recordPath << "\n";
    }
    return 0;
}

}  // namespace solver
