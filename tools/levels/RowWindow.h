#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace levels {

// The sorted positions of a file that become rows.
struct RowWindow {
    static constexpr std::size_t kAll = SIZE_MAX;
    std::size_t first = 0;
    std::size_t count = kAll;  // kAll: every position from `first` on
};
// Difficulty 4 takes sorted positions 5000 to 9999, the others every entry.
std::map<int, RowWindow> DefaultWindows();

}  // namespace levels
