#include "flow/solver/WinnableWatch.h"

#include "flow/solver/TablePosition.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Cheap fingerprint of the table: every card's pile, place and face. Taken
// every frame, so it must cost next to nothing; std::nullopt while anything moves.
std::optional<std::uint64_t> TableSignature() {
    Game* game = ShareData::currentGame;
    if (!game || game->isAutoPlay) return std::nullopt;
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const Stack* s : ShareData::stacks) {
        if (!s) continue;
        h = (h ^ (0x100u + static_cast<unsigned>(s->id))) * 0x100000001B3ULL;
        for (const Card* c : s->cardList) {
            if (!c || c->GetState() != Card::State::Idle) return std::nullopt;
            h = (h ^ (static_cast<std::uint64_t>(c->Id) * 2 + (c->isUp ? 1 : 0))) * 0x100000001B3ULL;
        }
    }
    return h;
}

// The search tables come in pieces that the allocator keeps for reuse once
// freed; between verdicts the worker needs none of them.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

WinnableWatch::WinnableWatch(Budget budget) : budget_(budget) {}

WinnableWatch::~WinnableWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        cancel_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WinnableWatch::Poll(std::uint64_t tag) {
    const auto signature = TableSignature();
    if (!signature || (haveSignature_ && *signature == signature_)) return;
    if (refused_ && *signature == refusedSignature_) return;
    auto position = PositionOfTable();
    if (!position) {
        // Not a position the solver reads (a deal in progress, a won table):
        // tried again once the table changes.
        refused_ = true;
        refusedSignature_ = *signature;
        return;
    }
    refused_ = false;
    tag_ = tag;
    Submit(std::move(*position), *signature);
}

void WinnableWatch::Submit(solver::Position position, std::uint64_t signature) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signature_ = signature;
        haveSignature_ = true;
        job_ = std::move(position);
        ++generation_;
        verdict_ = Verdict::Pending;
        line_.clear();
        cancel_ = true;  // the search under way is about an older table
    }
    // The worker starts with the first table, so a game without one costs no thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    changed_.notify_all();
}

void WinnableWatch::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    haveSignature_ = false;
    refused_ = false;
    job_.reset();
    ++generation_;
    verdict_ = Verdict::None;
    line_.clear();
    cancel_ = true;
}

WinnableWatch::Verdict WinnableWatch::Current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdict_;
}

std::vector<solver::Move> WinnableWatch::Line() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return line_;
}

bool WinnableWatch::WaitForVerdict(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return verdict_ != Verdict::Pending; });
}

void WinnableWatch::WaitForVerdict() const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return verdict_ != Verdict::Pending; });
}

void WinnableWatch::Run() {
    for (;;) {
        solver::Position position;
        std::uint64_t generation;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || job_.has_value(); });
            if (stop_) return;
            position = std::move(*job_);
            job_.reset();
            generation = generation_;
            cancel_ = false;
            searching_ = true;
        }
        solver::SolveOptions options;
        options.maxExpanded = budget_.searchPositions > 0
                                  ? budget_.searchPositions
                                  : solver::BudgetForSeconds(position.difficulty, solver::VERDICT_SECONDS);
        options.cancel = &cancel_;
        // The verdict is what counts here; a shorter line would cost as much again.
        options.shorten = false;
        // A solver of its own for each table: its tables go when the verdict is in.
        const solver::SolveResult result = solver::Solver().Solve(position, options);
        Verdict verdict = Verdict::Undecided;
        if (result.solved) {
            verdict = Verdict::Winnable;
        } else if (!result.cancelled) {
            // The best-first search prunes moves; only the exhaustive one proves a loss.
            const std::uint64_t proof =
                budget_.proofPositions > 0 ? budget_.proofPositions : solver::VerdictProofPositions(position);
            switch (proof == 0 ? solver::Proof::Unknown : solver::ProvePosition(position, proof, &cancel_)) {
                case solver::Proof::Unwinnable: verdict = Verdict::Lost; break;
                case solver::Proof::Winnable: verdict = Verdict::Winnable; break;
                case solver::Proof::Unknown: break;
            }
        }
        searching_ = false;
        ReturnFreedMemory();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (generation != generation_ || cancel_) continue;  // a newer table is waiting
            verdict_ = verdict;
            line_ = result.moves;
        }
        changed_.notify_all();
    }
}
