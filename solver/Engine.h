// The search's steps on the compact position: setting a deal up, the
// candidate moves, replaying and shortening a line. Internal to the solver.
#pragma once

#include <atomic>
#include <vector>

#include "solver/Game.h"
#include "solver/PileSums.h"
#include "solver/Solver.h"

namespace solver::engine {

// Builds the game constants and the starting position of a deal or of a
// table in play (throws std::invalid_argument for one CheckPosition refuses).
void Setup(const Variant& variant, const std::vector<int>& deal, Game& game, State& start);
void Setup(const Position& position, Game& game, State& start);

// Candidate moves of s, pruned of moves that cannot help: moving a whole pile
// to an empty pile, a run onto a card equal to the one it already lies on (unless it joins a
// longer run there),
// splitting a run of one colour code except onto that code, and all but the
// first of several empty piles.
void GenerateMoves(const Game& g, const State& s, std::vector<Code>& out);

// Replays a line from start with every move checked; true when it wins.
bool LineWins(const Game& g, const State& start, const std::vector<Code>& line);

// Shorter line from the same start that still wins (the line itself when
// nothing shorter is found).
// Stops early, keeping what it has, when `cancel` turns true.
std::vector<Code> ShortenLine(const Game& g, const State& start, std::vector<Code> line,
                              const std::atomic<bool>* cancel = nullptr);

// The line as move texts, with the figures that go into the rating.
struct LineFacts {
    std::vector<Move> moves;
    int toEmpty = 0;        // runs put on an empty pile
    int offSuit = 0;        // runs put on a card of another colour code
    int dealsOnEmpty = 0;   // stock deals made while a pile was empty
};
LineFacts DescribeLine(const Game& g, const State& start, const std::vector<Code>& line);

}  // namespace solver::engine
