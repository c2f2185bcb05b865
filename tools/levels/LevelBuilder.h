// Builds the level library, the packaged SQLite database of prepared deals
// (one table per difficulty), from the five solved-deal files the solver
// writes. Every entry is checked, its solution replayed by the rules engine,
// before anything is written; the database replaces the output file only
// when the whole build succeeded.
#pragma once

#include <ostream>
#include <string>

#include "tools/levels/BuildOptions.h"
#include "tools/levels/BuildResult.h"
#include "tools/levels/RowWindow.h"
#include "tools/levels/SourceFile.h"

namespace levels {

// Progress and the counts go to `log`; the errors come back in the result.
BuildResult BuildLibrary(const BuildOptions& options, std::ostream& log);

// "Level_<difficulty>".
std::string TableName(int difficulty);
// "Solution_<difficulty>".
std::string SolutionTableName(int difficulty);

}  // namespace levels
