// Builds the level library, the packaged SQLite database of prepared deals
// (one table per difficulty), from the five solved-deal files the solver
// writes. Every entry is checked, its solution replayed by the rules engine,
// before anything is written; the database replaces the output file only
// when the whole build succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace levels {

struct SourceFile {
    std::string name;  // inside the source folder
    int difficulty;
    int cardCount;  // the variant's ids are 0 .. cardCount-1
};
// spider_1, spider_2, spider_4, brisko_1, brisko_2 (.txt), in table order.
const std::vector<SourceFile>& SourceFiles();

// The sorted positions of a file that become rows.
struct RowWindow {
    static constexpr std::size_t kAll = SIZE_MAX;
    std::size_t first = 0;
    std::size_t count = kAll;  // kAll: every position from `first` on
};
// Difficulty 4 takes sorted positions 5000 to 9999, the others every entry.
std::map<int, RowWindow> DefaultWindows();

// The difficulties whose solutions the database carries in compact form
// (their solution files are too large to ship): difficulty 4.
std::set<int> DefaultCompactSolutions();

struct BuildOptions {
    std::string sourceDir;
    std::string outFile;
    std::map<int, RowWindow> windows = DefaultWindows();
    // For each row of these difficulties, table "Solution_<difficulty>" holds
    // its winning line, encoded and then checked by replaying the decoded form.
    std::set<int> compactSolutions = DefaultCompactSolutions();
};

struct BuildResult {
    bool ok = false;
    // Each names the file and, for a bad entry, its position in the file
    // (from 0) and its id.
    std::vector<std::string> errors;
    std::vector<std::pair<int, int>> rows;  // difficulty, rows read back
    std::vector<std::pair<int, std::size_t>> solutionBytes;  // difficulty, bytes of its compact solutions
};

// Progress and the counts go to `log`; the errors come back in the result.
BuildResult BuildLibrary(const BuildOptions& options, std::ostream& log);

// "Level_<difficulty>".
std::string TableName(int difficulty);
// "Solution_<difficulty>".
std::string SolutionTableName(int difficulty);

}  // namespace levels
