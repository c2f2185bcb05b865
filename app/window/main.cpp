// spider: the game in a desktop window. The window is the phone: its size is
// the screen, the mouse is the finger, closing or leaving it sends the game
// to the background (and so saves it), Escape is the back key.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/common/AppHost.h"
#include "app/common/AppOptions.h"
#include "app/common/SceneRenderer.h"
#include "app/window/WindowBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "flow/AppPaths.h"
#if __has_include("ui/i18n/I18NManager.h")
#include "ui/i18n/I18NManager.h"
#define SPIDER_HAS_LANG_OPTION 1
#endif
#ifdef SPIDER_HAS_SDL_AUDIO
#include "engine/audio/Audio.h"
#include "engine/platform/sdl/SdlAudio.h"
#endif

namespace {

const char* const kUsage =
    "usage: spider [--data DIR] [--levels FILE] [--screen WxH] [--developer] [--lang ID]\n"
    "              [--bench-frames N] [--bench-game] [--services URL] [--services-key-file FILE] [--region CODE]\n"
    "  --data DIR        folder of the preference store (default: the game's data folder)\n"
    "  --levels FILE     level database to use instead of the packaged one\n"
    "  --screen WxH      initial window size in pixels (default 720x1280)\n"
    "  --developer       the developers' desktop editor\n"
    "  --lang ID         language instead of the environment's (English, German, Japanese ...)\n"
    "  --bench-frames N  benchmark: play N frames by script, print the frame times and the peak memory, exit\n"
    "  --bench-game      benchmark (with --developer): play a stored solution to the win, print the peak memory, exit\n"
    "  --services URL    the studio's services server (stored as a setting; default none: no network)\n"
    "  --services-key-file FILE  file holding the game's key for the server's writes (stored as a setting)\n"
    "  --region CODE     ISO country for the consent question, for example DE (stored as a setting)\n";

// Longest frame step fed to the game: after a stall the game slows down
// instead of jumping.
constexpr engine::Micros kMaxFrameMicros = 100000;
constexpr engine::Micros kFrameMicros = 16667;

}  // namespace

int main(int argc, char** argv) {
    WindowBenchOptions bench;
    AppCommandLine line;
    line.program = "spider";
    line.usage = kUsage;
    line.solutions = false;
    line.plainMissingValue = true;
    line.extra = [&](const std::string& option, ArgCursor& args, std::string& error) {
        if (option == "--bench-game") {
            bench.wholeGame = true;
            return true;
        }
        if (option != "--bench-frames") return false;
        const char* v = args.Next();
        int n = 0;
        char rest = 0;
        if (!v || std::sscanf(v, "%d%c", &n, &rest) != 1 || n < 1)
            error = "--bench-frames needs a number of frames, for example 600";
        bench.frames = n;
        return true;
    };
    ParsedAppOptions parsed = ParseAppOptions(argc, argv, line);
    if (parsed.exitCode) return *parsed.exitCode;
    AppOptions& options = parsed.options;
    const std::string lang = parsed.lang.value_or("");
    // A benchmark times the drawing, not the display's refresh.
    if (bench.Active()) setenv("SDL_RENDER_VSYNC", "0", 0);
    engine::Log::SetMinLevel(engine::LogLevel::Warning);

    std::string error;
    auto window = engine::sdl::SdlWindow::Open("Spider Solitaire", options.screenWidth, options.screenHeight, &error);
    if (!window) {
        std::fprintf(stderr, "spider: no display to open a window on (%s)\n", error.c_str());
        return 1;
    }
#ifdef SPIDER_HAS_LANG_OPTION
    if (!lang.empty()) I18NManager::SetDeviceLanguageOverride(lang);
#else
    if (!lang.empty()) std::fprintf(stderr, "spider: --lang is not supported by this build\n");
#endif
    // The window manager may have given another size than asked for.
    options.screenWidth = window->Width();
    options.screenHeight = window->Height();

    scene_render::RegisterArt();
    auto host = std::make_unique<AppHost>(options);
    engine::sdl::SdlRenderer& renderer = window->Renderer();
    scene_render::Configure(renderer);
#ifdef SPIDER_HAS_SDL_AUDIO
    engine::Audio::SetDevice(std::make_unique<engine::SdlAudio>(AppPaths::AssetsDir()));
#endif
    // When the game forces an orientation the window turns: width and height swap.
    engine::sdl::SdlWindow* win = window.get();
    engine::Device::SetOrientationHandler([win](int kind) {
        bool landscape = kind >= 3;
        int w = engine::Device::ScreenWidth(), h = engine::Device::ScreenHeight();
        if (landscape == (w > h)) return;
        engine::Device::SetScreenSize(h, w);
        win->SetSize(h, w);
    });
    if (bench.Active()) PrepareWindowBench(options.screenWidth, options.screenHeight);
    host->Start();
    // A benchmark plays its own session instead of the player's loop.
    const int status = bench.Active() ? RunWindowBench(*host, *window, bench) : 0;

    bool running = !bench.Active();
    bool minimised = false;
    auto& engineNow = engine::Engine::Current();
    std::int64_t last = engine::sdl::SdlWindow::NowMicros();
    auto handle = [&](const engine::sdl::WindowEvent& e) {
        using T = engine::sdl::WindowEvent::Type;
        const float h = static_cast<float>(host->Scene().canvas->ScreenHeight());
        // Screen points: origin at the lower-left corner, y up, at the pixel's centre.
        engine::Vec2 p{e.x + 0.5f, h - e.y - 0.5f};
        switch (e.type) {
            case T::Quit:
                host->Pause();
                running = false;
                break;
            case T::Resized:
                if (e.width > 0 && e.height > 0 &&
                    (e.width != host->Scene().canvas->ScreenWidth() || e.height != host->Scene().canvas->ScreenHeight()))
                    scene_render::OnScreenResized(*host, e.width, e.height);
                renderer.Invalidate();
                break;
            case T::Minimized:
                minimised = true;
                host->Pause();
                break;
            case T::FocusLost: host->Pause(); break;
            case T::Restored:
                minimised = false;
                renderer.Invalidate();
                break;
            case T::Exposed: renderer.Invalidate(); break;
            case T::FocusGained: break;
            case T::PointerDown: host->Pointer().Press(p); break;
            case T::PointerMove: host->Pointer().Move(p); break;
            case T::PointerUp: host->Pointer().Release(p); break;
            case T::Back: host->Back(); break;
        }
    };

    engine::sdl::WindowEvent e;
    while (running) {
        while (running && window->Poll(e)) handle(e);
        if (!running) break;
        std::int64_t now = engine::sdl::SdlWindow::NowMicros();
        engine::Micros dt = std::clamp<engine::Micros>(now - last, 0, kMaxFrameMicros);
        last = now;
        engineNow.Frame(dt);
        if (!minimised && renderer.Draw(*host->Scene().canvas)) renderer.Present();
        // Sleep out the rest of the frame, waking early for input.
        std::int64_t spent = engine::sdl::SdlWindow::NowMicros() - now;
        int waitMs = static_cast<int>(std::max<std::int64_t>(1, (kFrameMicros - spent) / 1000));
        if (window->Wait(e, waitMs)) handle(e);
    }
    engine::Device::SetOrientationHandler(nullptr);
#ifdef SPIDER_HAS_SDL_AUDIO
    engine::Audio::SetDevice(nullptr);
#endif
    host.reset();
    window.reset();
    return status;
}
