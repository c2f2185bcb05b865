// Public face of the deal solver: variants, deals, moves and the search.
// Card facts (ranks, family slots, pile ids) come from the shared encoding;
// this layer only adds what the search needs on top of them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/CardEncoding.h"
#include "solver/Variant.h"

namespace solver {

// Empty when `deal` is a permutation of the variant's ids, else the reason.
std::string CheckDeal(const Variant& variant, const std::vector<int>& deal);

// Table right after the opening deal: every pile by id, bottom card first,
// and the number of face-down cards of each tableau pile.
struct Layout {
    std::vector<std::vector<int>> piles;
    std::vector<int> faceDown;
};
Layout OpeningLayout(const Variant& variant, const std::vector<int>& deal);

// A table in play, as far as the search needs it: every card is known,
// face-down ones included, because the game dealt them.
struct Position {
    int difficulty = 0;
    // Tableau piles by id, bottom card first, and the face-down count of each.
    std::vector<std::vector<int>> piles;
    std::vector<int> faceDown;
    // Stock piles not dealt yet, in the order they will be dealt: the pile id
    // and its cards bottom first (the top card goes to tableau pile 0).
    struct StockPile {
        int id = 0;
        std::vector<int> cards;
    };
    std::vector<StockPile> stock;
    int completed = 0;  // runs already on the foundations
    // The player's setting that refuses a stock deal while a pile is empty.
    bool noDealOnEmpty = false;
};
// The table right after the opening deal.
Position OpeningPosition(const Variant& variant, const std::vector<int>& deal);
// Empty when the position is one the rules can reach (sizes, ids, counts), else the reason.
std::string CheckPosition(const Variant& variant, const Position& position);

// Deal number `index` of a seeded batch; depends on nothing but the three
// arguments, so a batch is the same whatever order or thread it is dealt in.
std::vector<int> SeededDeal(const Variant& variant, std::uint64_t seed, std::uint64_t index);

// Level code of deal `index` of batch `seed`: 100000 + 1000000 * seed + index.
// Codes of different (seed, index) pairs never collide and stay clear of
// 99999, the built-in deals' code.
inline constexpr std::uint64_t MAX_CODE_SEED = 2146;
inline constexpr std::uint64_t MAX_BATCH_COUNT = 1000000;
int DealCode(std::uint64_t seed, std::uint64_t index);

struct Move {
    enum class Kind { Transfer, Deal };
    Kind kind = Kind::Transfer;
    int from = 0;   // source pile (Transfer) or stock pile dealt from (Deal)
    int index = 0;  // position of the lowest moved card, from the bottom
    int to = 0;

    bool operator==(const Move&) const = default;
};
// "T:f-i-t" for a transfer, "M:s" for a stock deal.
std::string FormatMove(const Move& move);

// The position after playing `moves` from `position` under the rules (cards
// turn up, completed runs leave); throws std::invalid_argument at the first
// move the rules refuse.
Position PositionAfter(const Position& position, const std::vector<Move>& moves);

struct SolveOptions {
    // Search budget in expanded positions. Positions, not seconds, so that a
    // result never depends on machine load or thread count.
    std::uint64_t maxExpanded = 3000000;
    bool shorten = true;
    // When set and true, the search gives up within about a millisecond.
    const std::atomic<bool>* cancel = nullptr;
};

struct SolveStats {
    std::uint64_t expanded = 0;   // positions taken from the open list
    std::uint64_t generated = 0;  // successor positions built and hashed
    std::uint64_t peakBytes = 0;  // search tables at their largest
};

struct SolveResult {
    bool solved = false;
    std::vector<Move> moves;
    int difficultyRate = 0;
    std::uint64_t searchMoves = 0;  // length of the line the search found, before shortening
    bool cancelled = false;
    SolveStats stats;
};

// Solves one deal. Reuse one Solver per thread: it keeps its tables between
// deals instead of allocating them again.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    SolveResult Solve(const Variant& variant, const std::vector<int>& deal, const SolveOptions& options);
    // From any position of a table; the moves are as the table reads them
    // from there. Throws std::invalid_argument for a position CheckPosition refuses.
    SolveResult Solve(const Position& position, const SolveOptions& options);

private:
    struct Impl;
    Impl* impl_;
};

// Exhaustive search over every legal move, for telling a deal that cannot be
// won from one the solver merely failed on. Only practical for the small
// variant; gives Unknown when `maxPositions` distinct positions were not enough.
enum class Proof { Winnable, Unwinnable, Unknown };
Proof ProveDeal(const Variant& variant, const std::vector<int>& deal, std::uint64_t maxPositions);
// The same from a position; Unknown also when `cancel` turns true.
Proof ProvePosition(const Position& position, std::uint64_t maxPositions, const std::atomic<bool>* cancel = nullptr);

// Positions per second of time limit when a limit in seconds is turned into
// a budget: what one core of the development machine searches at the default
// budget, so "10 s" takes about 10 s there. The small variant's positions
// are cheaper.
inline constexpr std::uint64_t EXPANDED_PER_SECOND = 750000;
inline constexpr std::uint64_t BRISKO_EXPANDED_PER_SECOND = 1300000;
inline std::uint64_t BudgetForSeconds(int difficulty, double seconds) {
    const auto rate = rules::IsBriskoDifficulty(difficulty) ? BRISKO_EXPANDED_PER_SECOND : EXPANDED_PER_SECOND;
    return static_cast<std::uint64_t>(seconds * static_cast<double>(rate));
}

// Budgets of the game's verdict after each move: a search, then, when it
// fails, an exhaustive proof. The proof is affordable on the small variant,
// and on the large one only once the stock is dealt out: before that a
// proof within any reasonable budget never succeeds and costs seconds.
inline constexpr double VERDICT_SECONDS = 0.5;
inline std::uint64_t VerdictProofPositions(const Position& position) {
    if (rules::IsBriskoDifficulty(position.difficulty)) return 3000000;
    return position.stock.empty() ? 300000 : 0;
}

}  // namespace solver
