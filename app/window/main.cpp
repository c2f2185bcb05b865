// spider: the game in a desktop window. The window is the phone: its size is
// the screen, the mouse is the finger, closing or leaving it sends the game
// to the background (and so saves it), Escape is the back key.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/common/AppHost.h"
#include "app/common/SceneRenderer.h"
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

int Usage(const char* error) {
    if (error) std::fprintf(stderr, "spider: %s\n", error);
    std::fprintf(stderr,
                 "usage: spider [--data DIR] [--levels FILE] [--screen WxH] [--developer] [--lang ID]\n"
                 "  --data DIR     folder of the preference store (default: the game's data folder)\n"
                 "  --levels FILE  level database to use instead of the packaged one\n"
                 "  --screen WxH   initial window size in pixels (default 720x1280)\n"
                 "  --developer    the developers' desktop editor\n"
                 "  --lang ID      language instead of the environment's (English, German, Japanese ...)\n");
    return error ? 2 : 0;
}

// Longest frame step fed to the game: after a stall the game slows down
// instead of jumping.
constexpr engine::Micros kMaxFrameMicros = 100000;
constexpr engine::Micros kFrameMicros = 16667;

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string lang;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--data" || a == "--levels" || a == "--screen" || a == "--lang") {
            if (!v) return Usage((a + " needs a value").c_str());
            ++i;
        }
        if (a == "--data") {
            options.dataDir = v;
        } else if (a == "--levels") {
            options.levelsFile = v;
        } else if (a == "--screen") {
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 100 || h < 100 || w > 10000 || h > 10000)
                return Usage("--screen needs WxH, for example 720x1280");
            options.screenWidth = w;
            options.screenHeight = h;
        } else if (a == "--lang") {
            lang = v;
        } else if (a == "--developer") {
            options.developer = true;
        } else if (a == "--help" || a == "-h") {
            return Usage(nullptr);
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }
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
    host->Start();

    bool running = true;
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
    return 0;
}
