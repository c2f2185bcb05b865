// The solver benchmark: a fixed set of seeded deals per difficulty, one thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace solver {

struct BenchOptions {
    std::vector<int> difficulties{1, 10, 11, 2, 4};
    std::vector<std::uint64_t> seeds{2024, 7};  // each seed is one set of deals
    int dealsOverride = 0;     // 0: the standard number of deals per difficulty
    double timeLimit = 10.0;   // per deal, turned into a position budget
    std::string recordPath;    // last run's figures; empty: not recorded
    int cancelTrials = 30;     // searches stopped mid-way to time the cancellation
    int verdictPositions = 50; // per difficulty, for the time of the game's verdict after a move
};

// Prints the figures per difficulty and, when the record file holds a run
// of the same set, how they compare. Returns the process exit code.
int RunBench(const BenchOptions& options, std::ostream& out);

}  // namespace solver
