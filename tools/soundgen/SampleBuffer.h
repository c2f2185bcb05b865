// The sample rate and the float buffers every sound is built in.
#pragma once

#include <cstddef>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline Buffer Silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kSampleRate + 0.5), 0.0f); }
inline double TimeOf(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

}  // namespace soundgen
