#pragma once

#include <cstdint>
#include <random>

// The draws of the level choice. Tests derive from it to script the draws.
class LevelRandom {
public:
    explicit LevelRandom(std::uint64_t seed) : engine_(seed) {}
    virtual ~LevelRandom() = default;
    // Uniform in [0, n); n must be at least 1.
    virtual int Below(int n);

private:
    std::mt19937_64 engine_;
};
