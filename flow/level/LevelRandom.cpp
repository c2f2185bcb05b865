/*
 * Draws from the seeded engine; the distribution includes both bounds, hence n - 1.
 */
#include "flow/level/LevelRandom.h"

int LevelRandom::Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
