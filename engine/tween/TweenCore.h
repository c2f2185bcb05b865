// The shared state of a running tween or sequence, stepped by the tween
// manager; Tween, Sequence and the factories are handles onto it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Micros.h"
#include "engine/tween/Ease.h"

namespace engine {

struct TweenCore {
    const void* target = nullptr;  // killed with the target
    Micros duration = 0;
    Micros elapsed = 0;
    Micros delay = 0;
    Ease ease = DEFAULT_EASE;
    int loops = 1;  // -1: forever
    bool yoyo = false;
    std::int64_t loopIndex = 0;  // loops played through so far
    Micros position = 0;         // sequences: time reached within the current loop
    bool relative = false;
    bool started = false;
    bool killed = false;
    bool finished = false;
    std::function<void(bool relative)> onStart;  // captures the start value
    std::function<void(float eased)> apply;
    std::function<void()> onComplete;
    // Sequence steps: child tweens with their start offsets, run by this one.
    struct Step {
        Micros at = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool done = false;
    };
    std::vector<Step> steps;
    bool isSequence = false;

    void Start();
    // Moves to `time` within the current loop.
    void Seek(Micros time);
    // Moves on by `dt`, delay and loops included; true once the tween ended.
    bool Advance(Micros dt);
    // Length of the tween with all its loops (one for an endless one).
    Micros Span() const;
    // As a step of a sequence: moves to `local` from the step's start, loops
    // included; true once the step has run to its end.
    bool SeekAsStep(Micros local);
    // Sequences: every step plays again from the start.
    void Rewind();

private:
    void SeekSteps(Micros time);  // one pass over the steps due by `time`
};

}  // namespace engine
