// A seeded noise source that gives the same samples on every machine.
#pragma once

#include <cstdint>

namespace soundgen {

// xorshift32: the standard distributions are not specified bit for bit, so
// they could change the files between library versions.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t NextBits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Uniform() { return NextBits() / 4294967296.0; }                  // [0, 1)
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    float Sample() { return static_cast<float>(Uniform() * 2.0 - 1.0); }  // [-1, 1)

private:
    uint32_t state_;
};

}  // namespace soundgen
