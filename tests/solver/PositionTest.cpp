// The solver library on positions of a table in play: which positions it
// accepts, what it answers from the opening, and how fast it gives up when
// told to.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "solver/Solver.h"

namespace {

// Runs seeded deals through the solver's position check, search, proof and move playback.
// VariantFor turns a difficulty into its rules, and SeededDeal makes a deal from those rules, this
// seed and an index, so the tests can name a deal by difficulty and index. The resulting positions
// go to CheckPosition, where an empty text means accepted, to Solve, or to PositionAfter, which
// plays moves and throws on one it refuses. The last test searches on a second thread and stops it
// through a shared flag.
constexpr std::uint64_t SEED = 2024;

solver::Position Opening(int difficulty, std::uint64_t index) {
    const auto v = solver::VariantFor(difficulty);
    return solver::OpeningPosition(v, solver::SeededDeal(v, SEED, index));
}

TEST(PositionTest, OpeningPositionIsTheOpeningDeal) {
    for (int d : {1, 2, 4, 10, 11}) {
        const auto v = solver::VariantFor(d);
        const auto deal = solver::SeededDeal(v, SEED, 5);
        const auto layout = solver::OpeningLayout(v, deal);
        const auto pos = solver::OpeningPosition(v, deal);
        EXPECT_EQ(solver::CheckPosition(v, pos), "") << d;
        // Stops the test on a wrong count, since front() and back() below need a stock that is not
        // empty.
        ASSERT_EQ(static_cast<int>(pos.stock.size()), v.shape.stockCount) << d;
        // Dealt from the highest stock pile down.
        EXPECT_EQ(pos.stock.front().id, v.LastStockId()) << d;
        EXPECT_EQ(pos.stock.back().id, v.shape.firstStockId) << d;
        for (int p = 0; p < v.TableauCount(); ++p) EXPECT_EQ(pos.piles[p], layout.piles[p]) << d;
        EXPECT_EQ(pos.faceDown, layout.faceDown) << d;
    }
}

struct BadCase {
    const char* what;
    // Edits a valid opening in place, so the edit is the only thing wrong with it.
    std::function<void(solver::Position&)> spoil;
};

TEST(PositionTest, PositionsTheRulesCannotReachAreRefused) {
    // Ids run from 0 to 103 in two decks of 52, so 104 is the first one outside. The short stock
    // pile hands its card to a tableau pile: no card is lost, and only the pile sizes are wrong.
    const std::vector<BadCase> cases = {
        {"card twice", [](solver::Position& p) { p.piles[1][0] = p.piles[0][0]; }},
        {"card missing", [](solver::Position& p) { p.piles[0].pop_back(); }},
        {"id outside the deck", [](solver::Position& p) { p.piles[0][0] = 104; }},
        {"top card face down", [](solver::Position& p) { p.faceDown[0] = static_cast<int>(p.piles[0].size()); }},
        {"short stock pile", [](solver::Position& p) { p.piles[0].push_back(p.stock[0].cards.back()), p.stock[0].cards.pop_back(); }},
        {"stock out of order", [](solver::Position& p) { std::swap(p.stock[0], p.stock[1]); }},
        {"too many completed runs", [](solver::Position& p) { p.completed = 8; }},
        {"completed run but all cards still there", [](solver::Position& p) { p.completed = 1; }},
        {"pile missing", [](solver::Position& p) { p.piles.pop_back(), p.faceDown.pop_back(); }},
        {"other difficulty", [](solver::Position& p) { p.difficulty = 2; }},
    };
    const auto v = solver::VariantFor(4);
    solver::Solver s;
    for (const auto& c : cases) {
        auto pos = Opening(4, 1);
        c.spoil(pos);
        EXPECT_NE(solver::CheckPosition(v, pos), "") << c.what;
        // Solve is given no variant to compare with, so the case that changes the difficulty is
        // checked by CheckPosition alone.
        if (pos.difficulty == 4) {
            EXPECT_THROW(s.Solve(pos, {}), std::invalid_argument) << c.what;
        }
    }
}

TEST(PositionTest, SolvingTheOpeningPositionIsSolvingTheDeal) {
    const auto v = solver::VariantFor(2);
    const auto deal = solver::SeededDeal(v, SEED, 2);
    solver::SolveOptions o;
    o.maxExpanded = 400000;
    solver::Solver s;
    const auto fromDeal = s.Solve(v, deal, o);
    const auto fromPosition = s.Solve(solver::OpeningPosition(v, deal), o);
    // Without this, two failed searches could agree on having no moves and pass the comparison.
    ASSERT_TRUE(fromDeal.solved);
    EXPECT_EQ(fromDeal.moves, fromPosition.moves);
    EXPECT_EQ(fromDeal.difficultyRate, fromPosition.difficultyRate);
}

TEST(PositionTest, PlayingALineFromAPositionWinsAndAnyCutOfItIsSolvedAgain) {
    solver::Solver s;
    solver::SolveOptions o;
    o.maxExpanded = 1000000;
    for (int d : {1, 2, 4, 10, 11}) {
        const auto opening = Opening(d, 2);
        const auto line = s.Solve(opening, o);
        ASSERT_TRUE(line.solved) << d;
        const auto end = solver::PositionAfter(opening, line.moves);
        EXPECT_EQ(end.completed, 8) << d;
        EXPECT_TRUE(end.stock.empty()) << d;
        for (const auto& pile : end.piles) EXPECT_TRUE(pile.empty()) << d;

        // Integer division rounds down: a line of 101 moves is cut after 50.
        const std::vector<solver::Move> half(line.moves.begin(), line.moves.begin() + line.moves.size() / 2);
        const auto cut = solver::PositionAfter(opening, half);
        EXPECT_EQ(solver::CheckPosition(solver::VariantFor(d), cut), "") << d;
        // The new solution need not repeat the second half of the line, so it is judged by where
        // it leads and not move by move.
        const auto rest = s.Solve(cut, o);
        ASSERT_TRUE(rest.solved) << d;
        EXPECT_EQ(solver::PositionAfter(cut, rest.moves).completed, 8) << d;
    }
}

TEST(PositionTest, MovesTheRulesRefuseAreNotPlayed) {
    using K = solver::Move::Kind;
    const auto opening = Opening(4, 1);
    // After the kind come the source pile, the card's index in it and the target pile: {Transfer,
    // 0, 9, 1} asks for the card at index 9 of pile 0 to go to pile 1.
    const std::vector<solver::Move> refused = {
        {K::Deal, 18, 0, 0},  // the stock deals from pile 22 first
        {K::Transfer, 0, 2, 1},  // a face-down card
        {K::Transfer, 0, 9, 1},  // beyond the top of the pile
        {K::Transfer, 3, 5, 3},  // onto its own pile
        {K::Transfer, 10, 5, 1},  // a foundation is not a tableau pile
    };
    // Each move is tried alone from the untouched opening, so one refusal cannot hide another.
    for (const auto& m : refused) EXPECT_THROW(solver::PositionAfter(opening, {m}), std::invalid_argument) << solver::FormatMove(m);
    auto blocked = opening;
    blocked.noDealOnEmpty = true;
    blocked.piles[0].clear();
    // The face-down count has to drop with the pile, and the cards taken off go onto pile 1 so
    // that the deck stays complete.
    blocked.faceDown[0] = 0;
    // An empty pile with the setting on: the stock refuses to deal.
    blocked.piles[1].insert(blocked.piles[1].end(), opening.piles[0].begin(), opening.piles[0].end());
    // Pile 22 is the one due to deal first, so the order of the stock is not what gets this move
    // refused.
    EXPECT_THROW(solver::PositionAfter(blocked, {{K::Deal, 22, 0, 0}}), std::invalid_argument);
}

// A Brisko deal the exhaustive search proves lost (found by the benchmark).
TEST(PositionTest, ALostBriskoDealIsProvedLost) {
    const auto pos = Opening(11, 42);
    EXPECT_EQ(solver::ProvePosition(pos, 20000000), solver::Proof::Unwinnable);
    solver::SolveOptions o;
    o.maxExpanded = 200000;
    // An unsolved result alone proves nothing, as a search that was cut short is unsolved too; the
    // proof above is what shows the deal is lost.
    EXPECT_FALSE(solver::Solver().Solve(pos, o).solved);
    // A winnable one for contrast.
    EXPECT_EQ(solver::ProvePosition(Opening(11, 0), 20000000), solver::Proof::Winnable);
}

TEST(PositionTest, ANewMoveCancelsTheSearchAtOnce) {
    // A lost deal and a budget far beyond what the test waits for.
    const auto pos = Opening(11, 42);
    std::atomic<bool> cancel{false};
    solver::SolveOptions o;
    o.maxExpanded = 500000000;
    o.cancel = &cancel;
    // Guards result and done, which the worker writes and this thread waits for.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    solver::SolveResult result;
    std::thread worker([&] {
        solver::Solver s;
        auto r = s.Solve(pos, o);
        // The lock is taken only after the search has ended; held during it, the lock would keep
        // the waits below from returning on time.
        std::lock_guard<std::mutex> lock(m);
        result = std::move(r);
        done = true;
        cv.notify_all();
    });
    // Let the search get deep into its tables first.
    {
        std::unique_lock<std::mutex> lock(m);
        // Waits at most 300 ms, and less if the search ends early.
        cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return done; });
    }
    // Read before the flag is set, so the measured time covers the whole reaction.
    const auto t0 = std::chrono::steady_clock::now();
    cancel = true;
    bool stopped;
    {
        std::unique_lock<std::mutex> lock(m);
        stopped = cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
    }
    const auto waited = std::chrono::steady_clock::now() - t0;
    // Joined before the first ASSERT: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the process. After the join, result can be read without the
    // lock.
    worker.join();
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(result.solved);
    // Tells a stopped search from one that ran to its end without a solution.
    EXPECT_TRUE(result.cancelled);
    // Generous for a loaded machine; the benchmark prints the real figure.
    EXPECT_LT(waited, std::chrono::milliseconds(100));
}

}  // namespace
