// A desktop window standing in for the phone: its size is the screen size,
// its mouse is the finger. Events come out as plain records so that the
// main loop needs no SDL header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/sdl/SdlRenderer.h"

namespace engine::sdl {

struct WindowEvent {
    enum class Type { Quit, Resized, Minimized, Restored, FocusLost, FocusGained, Exposed, PointerDown, PointerMove, PointerUp, Back };
    Type type = Type::Quit;
    int x = 0, y = 0;  // pointer, window pixels from the top-left
    int width = 0, height = 0;  // Resized
};

class SdlWindow {
public:
    // None (with the reason) when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, std::string* error);
    ~SdlWindow();

    // The next pending event, without waiting.
    bool Poll(WindowEvent& e);
    // Waits up to `timeoutMs` for an event (an idle loop sleeps here).
    bool Wait(WindowEvent& e, int timeoutMs);
    void SetSize(int width, int height);
    int Width() const;
    int Height() const;
    SdlRenderer& Renderer() { return *renderer_; }

    // Real time, for the main loop's frame clock only.
    static std::int64_t NowMicros();

private:
    SdlWindow() = default;
    bool Translate(const void* sdlEvent, WindowEvent& e);
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool buttonDown_ = false;
};

}  // namespace engine::sdl
