// When the main loop plays its next frame. While something moves (a tween, a
// routine due on the next frame, a frame that drew something new, a finger
// held down) frames follow at 60 per second; on a quiet table the loop sleeps
// until input arrives, the next timed routine is due, or the idle poll comes
// round (the frame hooks, the game clock and the idle hint among them, count
// frames: they get the time slept as a series of ordinary frames).
#pragma once

#include "engine/core/Engine.h"

class FramePacer {
public:
    static constexpr engine::Micros kFrame = 16667;
    static constexpr engine::Micros kIdlePoll = 250000;

    // How long after this frame the next one is due (kFrame while busy).
    // `drewChange`: this frame painted something new; `holding`: a pointer is down.
    static engine::Micros NextFrameIn(const engine::Engine& engine, bool drewChange, bool holding);

    // Plays `elapsed` of real time as frames of at most kFrame each (a loop
    // that slept makes the game catch up in ordinary steps), at most `limit`
    // of it (after a stall the game slows down instead of jumping). Returns
    // the time played.
    static engine::Micros CatchUp(engine::Engine& engine, engine::Micros elapsed, engine::Micros limit);
};
