// "Can this table still be won?" answered after every move, on a worker
// thread: the frame thread only reads the table (when it is at rest and has
// changed) and hands the position over; a newer position cancels the search
// under way. The worker never touches the table, and holds no search tables
// between verdicts: a four-suit search leaves hundreds of MB behind.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "solver/Solver.h"

class WinnableWatch {
public:
    enum class Verdict {
        None,       // no table read yet
        Pending,    // the search for the current table is under way
        Winnable,   // a winning line exists from here
        Lost,       // proved: no line wins from here
        Undecided,  // the budget ran out first
    };
    // Zero: the game's verdict budgets for the table's difficulty.
    struct Budget {
        std::uint64_t searchPositions = 0;
        std::uint64_t proofPositions = 0;  // exhaustive check after a failed search
    };

    explicit WinnableWatch(Budget budget);
    WinnableWatch() : WinnableWatch(Budget{}) {}
    // Cancels the search under way and waits for the worker (a few ms).
    ~WinnableWatch();
    WinnableWatch(const WinnableWatch&) = delete;
    WinnableWatch& operator=(const WinnableWatch&) = delete;

    // Frame thread, every frame: when the table is at rest and differs from
    // the one last read, reads it and starts its search. `tag` is kept with
    // the table read (the caller's count of moves, say) and told by Tag().
    void Poll(std::uint64_t tag = 0);
    // The tag given with the table last read; frame thread only.
    std::uint64_t Tag() const { return tag_; }
    // The verdict on the table as last read.
    Verdict Current() const;
    // The winning line from the table as last read, when one is known.
    std::vector<solver::Move> Line() const;
    // Blocks until the current table is decided or `limit` passes; false on timeout.
    bool WaitForVerdict(std::chrono::milliseconds limit) const;
    // Blocks until the current table is decided. Frame thread only: no newer
    // table can come while it waits, and the search is bounded in positions,
    // so it always ends.
    void WaitForVerdict() const;
    // Forget the table (a new game): the next Poll reads it again.
    void Forget();
    // True while the worker is searching (for tests that stop it mid-search).
    bool Searching() const { return searching_.load(); }

private:
    void Submit(solver::Position position, std::uint64_t signature);
    void Run();

    Budget budget_;
    std::thread worker_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> searching_{false};
    bool stop_ = false;
    std::optional<solver::Position> job_;
    std::uint64_t generation_ = 0;  // tables submitted
    std::uint64_t signature_ = 0;   // of the table last submitted
    bool haveSignature_ = false;
    std::uint64_t refusedSignature_ = 0;  // frame thread only
    bool refused_ = false;
    std::uint64_t tag_ = 0;  // frame thread only
    Verdict verdict_ = Verdict::None;
    std::vector<solver::Move> line_;
};
