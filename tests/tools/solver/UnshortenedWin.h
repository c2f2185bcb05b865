// A seeded deal's winning line as the search finds it, before shortening,
// for the tests that walk the engine along it.
#pragma once

#include <cstdint>

#include "solver/Engine.h"
#include "solver/Solver.h"

namespace solver_test {

inline constexpr std::uint64_t SEED = 2024;

// The line with the engine's start position of the deal.
struct UnshortenedWin {
    solver::SolveResult result;
    solver::engine::Game game;
    solver::engine::State start;
    UnshortenedWin(int difficulty, std::uint64_t index) {
        const auto v = solver::VariantFor(difficulty);
        const auto deal = solver::SeededDeal(v, SEED, index);
        solver::Solver s;
        solver::SolveOptions options;
        options.shorten = false;
        result = s.Solve(v, deal, options);
        solver::engine::Setup(v, deal, game, start);
    }
};

// The engine's code of a found move, played from `pos`.
inline solver::engine::Code CodeOf(const solver::engine::Game& g, const solver::engine::State& pos,
                                   const solver::Move& m) {
    using namespace solver::engine;
    return m.kind == solver::Move::Kind::Deal ? DEAL : Transfer(m.from, m.to, g.Len(pos, m.from) - m.index);
}

}  // namespace solver_test
