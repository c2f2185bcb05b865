/*
 * Worker threads claim deal indexes from a shared counter, solve each deal and store a solved one
 * in the slot of its index. After the join the slots are read in order, which gives the solved
 * levels and the unsolved indexes. Slots need no lock because each index has one owner; the
 * finished count and the first failure share a mutex.
 */
#include "tools/solver/DealBatch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/solver/LevelJson.h"

namespace solver {

BatchResult RunBatch(const BatchOptions& options, const std::function<void(std::uint64_t)>& progress) {
    const Variant variant = VariantFor(options.difficulty);
    // Fails early for a seed or count the code scheme cannot number.
    if (options.count > 0) (void)DealCode(options.seed, options.count - 1);

    std::vector<std::optional<nlohmann::ordered_json>> slots(options.count);
    std::atomic<std::uint64_t> next{0};
    std::mutex lock;
    std::uint64_t finished = 0;
    std::exception_ptr failure;
    auto worker = [&]() {
        try {
            // One solver per thread, since a search works in buffers the solver owns.
            Solver solver;
            for (;;) {
                // With count 3 and two threads the workers also draw 3 and 4, and return.
                const std::uint64_t i = next.fetch_add(1);
                if (i >= options.count) return;
                const auto deal = SeededDeal(variant, options.seed, i);
                const SolveResult r = solver.Solve(variant, deal, options.solve);
                if (r.solved) slots[i] = LevelJson(DealCode(options.seed, i), options.difficulty, deal, r);
                std::lock_guard<std::mutex> guard(lock);
                ++finished;
                if (progress) progress(finished);
            }
        } catch (...) {
            // Stop every worker and hand the first failure to the caller.
            next = options.count;
            std::lock_guard<std::mutex> guard(lock);
            if (!failure) failure = std::current_exception();
        }
    };
    const int threads = std::max(1, options.threads);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);

    BatchResult out;
    for (std::uint64_t i = 0; i < options.count; ++i) {
        if (slots[i]) {
            out.levels.push_back(std::move(*slots[i]));
        } else {
            out.unsolved.push_back(i);
        }
    }
    return out;
}

}  // namespace solver
