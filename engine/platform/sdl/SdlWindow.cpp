#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

namespace engine::sdl {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height, std::string* error) {
#if defined(__linux__)
    // Probing for a display without one makes the libraries print their own
    // complaints; a desktop session always names its display.
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        if (error) *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drivers that draw nowhere; unless asked for by name
    // (SDL_VIDEODRIVER), they are no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string d = driver ? driver : "";
    if ((d == "offscreen" || d == "dummy" || d == "evdev") && !(asked && d == asked)) {
        if (error) *error = "only the '" + d + "' video driver is available";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->renderer_ = SdlRenderer::CreateForWindow(w->window_, error);
    if (!w->renderer_) return nullptr;
    return w;
}

SdlWindow::~SdlWindow() {
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool SdlWindow::Translate(const void* raw, WindowEvent& e) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    using T = WindowEvent::Type;
    switch (ev.type) {
        case SDL_QUIT: e.type = T::Quit; return true;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    e.type = T::Resized;
                    e.width = ev.window.data1;
                    e.height = ev.window.data2;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED: e.type = T::Minimized; return true;
                case SDL_WINDOWEVENT_RESTORED: e.type = T::Restored; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: e.type = T::FocusLost; return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = T::FocusGained; return true;
                case SDL_WINDOWEVENT_EXPOSED: e.type = T::Exposed; return true;
                case SDL_WINDOWEVENT_CLOSE: e.type = T::Quit; return true;
                default: return false;
            }
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) return false;
            buttonDown_ = true;
            e = {T::PointerDown, ev.button.x, ev.button.y, 0, 0};
            return true;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || !buttonDown_) return false;
            buttonDown_ = false;
            e = {T::PointerUp, ev.button.x, ev.button.y, 0, 0};
            return true;
        case SDL_MOUSEMOTION:
            // A finger only moves while it touches.
            if (!buttonDown_) return false;
            e = {T::PointerMove, ev.motion.x, ev.motion.y, 0, 0};
            return true;
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
                e.type = T::Back;
                return true;
            }
            return false;
        default: return false;
    }
}

bool SdlWindow::Poll(WindowEvent& e) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (Translate(&ev, e)) return true;
    return false;
}

bool SdlWindow::Wait(WindowEvent& e, int timeoutMs) {
    SDL_Event ev;
    if (!SDL_WaitEventTimeout(&ev, timeoutMs)) return false;
    if (Translate(&ev, e)) return true;
    return Poll(e);
}

void SdlWindow::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

int SdlWindow::Width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int SdlWindow::Height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

std::int64_t SdlWindow::NowMicros() {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 c = SDL_GetPerformanceCounter();
    return static_cast<std::int64_t>((c / freq) * 1000000 + (c % freq) * 1000000 / freq);
}

}  // namespace engine::sdl
