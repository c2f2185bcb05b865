// Solved deals as the level builder reads them.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "solver/Solver.h"

namespace solver {

// One solved deal with the fields in the order the files use:
// id, difficulty, cards, steps, moves, difficultyRate.
nlohmann::ordered_json LevelJson(int id, int difficulty, const std::vector<int>& deal, const SolveResult& result);

}  // namespace solver
