#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace levels {

struct BuildResult {
    bool ok = false;
    // Each names the file and, for a bad entry, its position in the file
    // (from 0) and its id.
    std::vector<std::string> errors;
    std::vector<std::pair<int, int>> rows;  // difficulty, rows read back
    std::vector<std::pair<int, std::size_t>> solutionBytes;  // difficulty, bytes of its compact solutions
};

}  // namespace levels
