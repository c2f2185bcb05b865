/*
 * Works out how long the main loop may sleep after a frame and plays the slept time back in
 * ordinary steps, keeping no state of its own.
 */
#include "app/common/FramePacer.h"

#include <algorithm>

engine::Micros FramePacer::NextFrameIn(const engine::Engine& engine, bool drewChange, bool holding) {
    if (drewChange || holding || engine.tweens.ActiveCount() > 0) return kFrame;
    auto wake = engine.scheduler.NextWake();
    if (!wake) return kIdlePoll;
    // An overdue routine gives a negative wait, which is raised to one frame.
    return std::clamp<engine::Micros>(*wake - engine.Now(), kFrame, kIdlePoll);
}

engine::Micros FramePacer::CatchUp(engine::Engine& engine, engine::Micros elapsed, engine::Micros limit) {
    engine::Micros left = std::clamp<engine::Micros>(elapsed, 0, limit), played = 0;
    // A sliver shorter than a frame waits for the next round.
    while (left >= kFrame / 2) {
        // With 40000 elapsed it plays 16667 twice; the 6666 left is under half a frame, so 33334
        // is returned.
        engine::Micros step = std::min(left, kFrame);
        engine.Frame(step);
        left -= step;
        played += step;
    }
    return played;
}
