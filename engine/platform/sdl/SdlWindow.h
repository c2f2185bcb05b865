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
    enum class Type { Quit, Resized, Minimized, Restored, FocusLost, FocusGained, Exposed, PointerDown, PointerMove, PointerUp, Back,
                      ToggleFullScreen, Key };
    Type type = Type::Quit;
    int x = 0, y = 0;  // pointer, drawable pixels from the top-left
    int width = 0, height = 0;  // Resized: the drawable's new size in pixels
    std::string key;  // Key: SDL's name with the held modifiers, "ctrl+shift+Z"
};

// A rectangle on the desktop, in the window system's coordinates.
struct DesktopRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class SdlWindow {
public:
    // Starts SDL's video; false (with the reason) when there is no display to open a window on.
    static bool InitVideo(std::string* error);
    // The part of display `index` that the desktop leaves to windows (no
    // panels, no docks); the whole display where the desktop does not say.
    static bool UsableArea(int index, DesktopRect& out);
    // The display holding that desktop point; 0 when none does.
    static int DisplayAt(int x, int y);
    // The desktop's font resolution (the X resource Xft.dpi), when it sets one.
    static float XftDpi();  // 0: none

    // None (with the reason) when there is no display to open a window on.
    // The window asks for high-DPI drawing: its drawable may have more pixels than its size.
    // `softwareGlKnown` and `FoundSoftwareGl()`: see SdlRenderer::CreateForWindow.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, DesktopRect place, bool fullScreen, std::string* error,
                                           bool softwareGlKnown = false);
    bool FoundSoftwareGl() const { return foundSoftwareGl_; }
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, std::string* error) {
        return Open(title, DesktopRect{-1, -1, width, height}, false, error);
    }
    ~SdlWindow();

    // The next pending event, without waiting.
    bool Poll(WindowEvent& e);
    // Waits up to `timeoutMs` for an event (an idle loop sleeps here).
    bool Wait(WindowEvent& e, int timeoutMs);
    void SetSize(int width, int height);
    // Size and place in the window system's units (what Open takes): the
    // inside's size, the frame's corner.
    DesktopRect Place() const;
    void SetPlace(const DesktopRect& place);
    // The place to remember: the window's own place outside full screen.
    DesktopRect WindowedPlace() const;
    bool IsFullScreen() const;
    // The picture the window system shows for the window (taskbar, switcher).
    void SetIcon(const Bitmap& icon);
    void SetFullScreen(bool on);
    // The drawable's size in pixels: what the game lays out and draws.
    int Width() const;
    int Height() const;
    SdlRenderer& Renderer() { return *renderer_; }

    // Real time, for the main loop's frame clock only.
    static std::int64_t NowMicros();

private:
    SdlWindow() = default;
    bool Translate(const void* sdlEvent, WindowEvent& e);
    void ToDrawable(int& x, int& y) const;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool buttonDown_ = false;
    DesktopRect windowed_;  // the place before full screen
    bool foundSoftwareGl_ = false;
};

}  // namespace engine::sdl
