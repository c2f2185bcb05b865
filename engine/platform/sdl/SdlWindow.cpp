/*
 * Opens one desktop window through SDL and turns SDL's events into plain WindowEvent records. Open
 * runs InitVideo, creates the window, notes its windowed place and then builds the renderer on it;
 * the destructor undoes this in reverse. Poll and Wait pass what they take from SDL's queue
 * through Translate, which drops events the game has no use for. Placing and sizing use the window
 * system's units, while pointer positions, Width and Height are in drawable pixels. buttonDown_
 * links pointer events, so moves and releases count only after a left press.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdio>

namespace engine::sdl {

bool SdlWindow::InitVideo(std::string* error) {
#if defined(__linux__)
    // Probing for a display without one makes the libraries print their own
    // complaints; a desktop session always names its display.
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        if (error) *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // A card game lets the screen saver run, and leaves the desktop's
    // compositor on (SDL turns both off for games by default).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Both hints are set before video starts and before a window exists, since SDL reads them at
    // those points.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // SDL falls back to drivers that draw nowhere; unless asked for by name
    // (SDL_VIDEODRIVER), they are no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string d = driver ? driver : "";
    if ((d == "offscreen" || d == "dummy" || d == "evdev") && !(asked && d == asked)) {
        if (error) *error = "only the '" + d + "' video driver is available";
        // Without this, a later InitVideo would find video running and return true for a driver
        // that was just refused.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

bool SdlWindow::UsableArea(int index, DesktopRect& out) {
    SDL_Rect r;
    // An area without size counts as a failed call, so the full bounds are tried next; out stays
    // untouched when both fail.
    if (SDL_GetDisplayUsableBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    }
    out = {r.x, r.y, r.w, r.h};
    return true;
}

int SdlWindow::DisplayAt(int x, int y) {
    SDL_Point p{x, y};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        // Full bounds rather than usable ones, so a point on a panel still finds its display. The
        // right and bottom edges are outside: with two 1920-wide displays side by side, x = 1919
        // is on the first and x = 1920 on the second.
        if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) return i;
    }
    return 0;
}

float SdlWindow::XftDpi() {
#if defined(__linux__)
    // Read through libX11 loaded at run time: SDL loads it for X anyway, and
    // a Wayland-only desktop simply has no such resource.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return 0;
    using OpenDisplay = void* (*)(const char*);
    using ResourceString = char* (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(SDL_LoadFunction(x11, "XOpenDisplay"));
    auto resources = reinterpret_cast<ResourceString>(SDL_LoadFunction(x11, "XResourceManagerString"));
    auto close = reinterpret_cast<CloseDisplay>(SDL_LoadFunction(x11, "XCloseDisplay"));
    float dpi = 0;
    if (open && resources && close) {
        // A null name means the display named by DISPLAY. This connection is separate from SDL's
        // own and lives only for this lookup.
        if (void* display = open(nullptr)) {
            // The text belongs to the display connection, so it is parsed before close.
            if (const char* text = resources(display)) {
                // Lines of "name:\tvalue".
                std::string all(text);
                for (size_t at = 0; at < all.size();) {
                    size_t end = all.find('\n', at);
                    // The last line may lack a newline; end + 1 then lies past the text and ends
                    // the loop.
                    if (end == std::string::npos) end = all.size();
                    std::string line = all.substr(at, end - at);
                    at = end + 1;
                    // rfind with position 0 matches only at the start of the line, so a longer
                    // name that contains this one is passed over.
                    if (line.rfind("Xft.dpi:", 0) != 0) continue;
                    float v = 0;
                    // The prefix is 8 characters long, and %f skips the tab: "Xft.dpi:\t96" gives
                    // 96. Zero, negative or unreadable values are ignored, and the last good line
                    // wins.
                    if (std::sscanf(line.c_str() + 8, "%f", &v) == 1 && v > 0) dpi = v;
                }
            }
            close(display);
        }
    }
    SDL_UnloadObject(x11);
    return dpi;
#else
    return 0;
#endif
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, DesktopRect place, bool fullScreen, std::string* error,
                                           bool softwareGlKnown) {
    if (!InitVideo(error)) return nullptr;
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // Only a pair of negatives means centred, which is what the width and height overload passes.
    // One negative is a real place: (-1200, 100) lies on a display to the left of the primary one.
    const int x = place.x < 0 && place.y < 0 ? SDL_WINDOWPOS_CENTERED : place.x;
    const int y = place.x < 0 && place.y < 0 ? SDL_WINDOWPOS_CENTERED : place.y;
    w->window_ = SDL_CreateWindow(title.c_str(), x, y, place.w, place.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = SDL_GetError();
        // The destructor gives SDL back only when there is a window, so here it is done by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->windowed_ = w->Place();
    if (fullScreen) w->SetFullScreen(true);
    w->renderer_ = SdlRenderer::CreateForWindow(w->window_, error, softwareGlKnown, &w->foundSoftwareGl_);
    // Dropping w runs the destructor, which destroys the window and gives back SDL's video.
    if (!w->renderer_) return nullptr;
    return w;
}

DesktopRect SdlWindow::Place() const {
    DesktopRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    // A window manager places the frame where a window is asked to go, but
    // reports where its inside is: the place is the frame's, so that the
    // window opens next time where it was, not a title bar lower.
    int top = 0, left = 0, bottom = 0, right = 0;
    // With a left border of 4 and a title bar of 32, an inside at (104, 132) gives the place (100,
    // 100). Where the borders are unknown, the inside's corner is returned as it is.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        r.x -= left;
        r.y -= top;
    }
    return r;
}

void SdlWindow::SetPlace(const DesktopRect& place) {
    SDL_SetWindowSize(window_, place.w, place.h);
    SDL_SetWindowPosition(window_, place.x, place.y);
}

DesktopRect SdlWindow::WindowedPlace() const { return IsFullScreen() ? windowed_ : Place(); }

// SDL's desktop full-screen flag includes its plain full-screen bit, so either mode counts here.
bool SdlWindow::IsFullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlWindow::SetFullScreen(bool on) {
    // Switching on twice would otherwise overwrite windowed_ with the full-screen bounds and lose
    // the place to remember.
    if (on == IsFullScreen()) return;
    if (on) windowed_ = Place();
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::SetIcon(const Bitmap& icon) {
    if (icon.width <= 0 || icon.height <= 0) return;
    Bitmap& b = const_cast<Bitmap&>(icon);  // only read
    // The surface borrows the bitmap's pixels, in tight rows of 4 bytes a pixel (192 bytes for a
    // width of 48). SDL takes a non-const pointer, hence the cast. The window keeps its own copy
    // of the icon, so the surface can be freed at once.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(b.rgba.data(), b.width, b.height, 32, b.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void SdlWindow::ToDrawable(int& x, int& y) const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    // A window 1000 wide with a drawable 2000 wide turns x = 300 into 600. The product is taken in
    // long long so that it cannot overflow an int, and the size test also keeps the division off
    // zero.
    if (w > 0 && h > 0 && (pw != w || ph != h)) {
        x = static_cast<int>(static_cast<long long>(x) * pw / w);
        y = static_cast<int>(static_cast<long long>(y) * ph / h);
    }
}

SdlWindow::~SdlWindow() {
    // The renderer was made on the window and must go first; left to the member's own destruction,
    // it would outlive the window.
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
                    // The event carries the size in window units, so the pixel size is asked for
                    // instead.
                    SDL_GetWindowSizeInPixels(window_, &e.width, &e.height);
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED: e.type = T::Minimized; return true;
                case SDL_WINDOWEVENT_RESTORED: e.type = T::Restored; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: e.type = T::FocusLost; return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = T::FocusGained; return true;
                case SDL_WINDOWEVENT_EXPOSED: e.type = T::Exposed; return true;
                // One click on the close button can yield two Quit records, because SDL by default
                // also sends SDL_QUIT when its last window is closed.
                case SDL_WINDOWEVENT_CLOSE: e.type = T::Quit; return true;
                default: return false;
            }
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) return false;
            buttonDown_ = true;
            e = {T::PointerDown, ev.button.x, ev.button.y, 0, 0, {}};
            ToDrawable(e.x, e.y);
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release without a noted left press is dropped, so each PointerUp has its
            // PointerDown before it.
            if (ev.button.button != SDL_BUTTON_LEFT || !buttonDown_) return false;
            buttonDown_ = false;
            e = {T::PointerUp, ev.button.x, ev.button.y, 0, 0, {}};
            ToDrawable(e.x, e.y);
            return true;
        case SDL_MOUSEMOTION:
            // A finger only moves while it touches.
            if (!buttonDown_) return false;
            e = {T::PointerMove, ev.motion.x, ev.motion.y, 0, 0, {}};
            ToDrawable(e.x, e.y);
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = ev.key.keysym.sym;
            if (sym == SDLK_AC_BACK) {
                e.type = T::Back;
                return true;
            }
            // Held modifiers alone name no key; a held F11 toggles once.
            if (sym == SDLK_LCTRL || sym == SDLK_RCTRL || sym == SDLK_LSHIFT || sym == SDLK_RSHIFT ||
                sym == SDLK_LALT || sym == SDLK_RALT || sym == SDLK_LGUI || sym == SDLK_RGUI)
                return false;
            if (sym == SDLK_F11 && ev.key.repeat) return false;
            const char* name = SDL_GetKeyName(sym);
            if (!name || !*name) return false;
            const Uint16 mod = ev.key.keysym.mod;
            // The key is built by appending, so text left from an earlier event must be cleared
            // first. The modifiers come in a fixed order, giving each combination one spelling:
            // shift, ctrl and Z held together read "ctrl+shift+Z".
            e = {};
            e.type = T::Key;
            if (mod & KMOD_CTRL) e.key += "ctrl+";
            if (mod & KMOD_SHIFT) e.key += "shift+";
            if (mod & KMOD_ALT) e.key += "alt+";
            e.key += name;
            return true;
        }
        default: return false;
    }
}

bool SdlWindow::Poll(WindowEvent& e) {
    SDL_Event ev;
    // Dropped events do not end the search; false means that the queue ran empty.
    while (SDL_PollEvent(&ev))
        if (Translate(&ev, e)) return true;
    return false;
}

bool SdlWindow::Wait(WindowEvent& e, int timeoutMs) {
    SDL_Event ev;
    if (!SDL_WaitEventTimeout(&ev, timeoutMs)) return false;
    if (Translate(&ev, e)) return true;
    // The event that ended the wait was dropped, so only what is already queued is tried. Wait can
    // therefore return false well before the timeout.
    return Poll(e);
}

// Takes window units, so on a high-DPI display Width and Height may report larger numbers
// afterwards.
void SdlWindow::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

int SdlWindow::Width() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}
int SdlWindow::Height() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

std::int64_t SdlWindow::NowMicros() {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 c = SDL_GetPerformanceCounter();
    // Whole seconds and the rest are scaled apart, because c * 1000000 would overflow 64 bits
    // after about five hours at a 1 GHz counter. With that counter, 2500000000 ticks give 2000000
    // + 500000 microseconds.
    return static_cast<std::int64_t>((c / freq) * 1000000 + (c % freq) * 1000000 / freq);
}

}  // namespace engine::sdl
