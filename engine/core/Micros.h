#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Time is kept in integer microseconds so that replays match exactly.
using Micros = std::int64_t;
constexpr Micros SecondsToMicros(double seconds) { return static_cast<Micros>(std::llround(seconds * 1e6)); }
constexpr double MicrosToSeconds(Micros us) { return static_cast<double>(us) / 1e6; }

}  // namespace engine
