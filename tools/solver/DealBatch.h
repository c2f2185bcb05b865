// Batches of seeded deals solved on several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/Solver.h"

namespace solver {

struct BatchOptions {
    int difficulty = 1;
    std::uint64_t seed = 0;
    std::uint64_t count = 0;
    int threads = 1;
    SolveOptions solve;
};

struct BatchResult {
    std::vector<nlohmann::ordered_json> levels;  // solved deals, in deal index order
    std::vector<std::uint64_t> unsolved;         // indexes of the deals left out
};

// Solves deals 0..count-1 of the batch on `threads` threads. Each deal is
// made from (seed, index) alone and results are collected by index, so the
// output is the same for any thread count. `progress` (may be empty) is called
// under a lock with the number of deals finished so far.
BatchResult RunBatch(const BatchOptions& options, const std::function<void(std::uint64_t)>& progress);

}  // namespace solver
