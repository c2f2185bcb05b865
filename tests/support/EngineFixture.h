// Shared set-up of the engine tests: a fresh engine context per test and a
// log sink that keeps the lines instead of printing them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "support/ResetWorld.h"

namespace engine::testing {

// Frames of the standard clock: frame n ends at round(n * 1e6 / 60) us.
inline Micros FrameEnd(std::int64_t frame) { return SecondsToMicros(frame / 60.0); }

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.width, expected.width, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.height, expected.height, tolerance) << actual.ToString();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        Log::SetSink([this](LogLevel level, const std::string& text) {
            if (level >= LogLevel::Warning) logged.push_back(text);
        });
    }
    void TearDown() override {
        testing_support::ResetWorld();
        Log::SetSink({});
    }
    static Engine& E() { return Engine::Current(); }

    std::vector<std::string> logged;
};

}  // namespace engine::testing
