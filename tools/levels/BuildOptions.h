#pragma once

#include <map>
#include <set>
#include <string>

#include "tools/levels/RowWindow.h"

namespace levels {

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

}  // namespace levels
