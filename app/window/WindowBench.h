// Benchmark mode of the window: a scripted session that keeps the table
// moving, each frame drawn in full and timed up to the end of presenting;
// or a stored solution played to the win. Prints its figures and ends the
// program; nothing is saved.
#pragma once

#include <cstdint>

class AppHost;

namespace engine::sdl {
class SdlWindow;
}

struct WindowBenchOptions {
    int frames = 0;          // --bench-frames N: the timed session
    bool wholeGame = false;  // --bench-game: one whole game by solution playback, then the peak memory
    double idleSeconds = 0;  // --bench-idle S: the player's own loop on a table left alone
    bool onlyChanged = false;  // --bench-changed: frames repaint what changed, as the player's loop does
    // --bench-first-frame: the player's own start; prints the milliseconds from
    // the launch (SPIDER_LAUNCHED_AT, nanoseconds of the real-time clock, else
    // the start of main) to the first frame shown, then ends as a closed window does.
    bool firstFrame = false;
    bool Active() const { return frames > 0 || wholeGame || idleSeconds > 0; }
};

// The idle benchmark, fed by the player's loop: after a few seconds for the
// start-up and the opening deal to settle, the processor time the process
// takes over the given span, the frames drawn and the rounds of the loop.
class IdleBench {
public:
    static constexpr double kSettleSeconds = 6;
    IdleBench(double seconds, std::int64_t nowMicros);
    // After each round of the loop; true when the span is over.
    bool Frame(bool drew, std::int64_t nowMicros);
    // Prints the figures; the exit status.
    int Report(engine::sdl::SdlWindow& window) const;

private:
    double seconds_;
    std::int64_t start_, measureFrom_ = 0, end_ = 0;
    double cpuAtStart_ = 0;
    long rounds_ = 0, drawn_ = 0;
};

// Before the host starts: the table keeps the window's shape.
void PrepareWindowBench(int width, int height);
// After the host started; the exit status.
int RunWindowBench(AppHost& host, engine::sdl::SdlWindow& window, const WindowBenchOptions& options);
