// The live table as a position for the deal solver, and the solver's moves
// as the move records the table plays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "flow/autoplay/MoveRecord.h"
#include "solver/Solver.h"

// The table as it lies: tableau piles with their face-down cards (the game
// dealt them, so they are known), the stock piles still to deal, the runs
// already completed. None, with the reason in `why`, when there is no table,
// cards are in motion, or the table is not one the solver can read.
std::optional<solver::Position> PositionOfTable(std::string* why = nullptr);

// A solver move as the record the solution playback and hints use.
MoveRecord RecordOfMove(const solver::Move& move);
std::vector<MoveRecord> RecordsOfLine(const std::vector<solver::Move>& moves);
