// Benchmark mode of the window: a scripted session that keeps the table
// moving, each frame drawn in full and timed up to the end of presenting;
// or a stored solution played to the win. Prints its figures and ends the
// program; nothing is saved.
#pragma once

class AppHost;

namespace engine::sdl {
class SdlWindow;
}

struct WindowBenchOptions {
    int frames = 0;          // --bench-frames N: the timed session
    bool wholeGame = false;  // --bench-game: one whole game by solution playback, then the peak memory
    bool Active() const { return frames > 0 || wholeGame; }
};

// Before the host starts: the table keeps the window's shape.
void PrepareWindowBench(int width, int height);
// After the host started; the exit status.
int RunWindowBench(AppHost& host, engine::sdl::SdlWindow& window, const WindowBenchOptions& options);
