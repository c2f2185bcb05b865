// spider: the game in a desktop window. The window is the phone: its size is
// the screen, the mouse is the finger, closing or leaving it sends the game
// to the background (and so saves it), Escape is the back key.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "app/common/AppHost.h"
#include "app/common/ParsedAppOptions.h"
#include "app/common/FramePacer.h"
#include "app/common/WindowPlacement.h"
#include "app/common/SceneRenderer.h"
#include "app/window/OpenGlCheck.h"
#include "app/window/WindowBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Device.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/AppPaths.h"
#include "player/MyOrientation.h"
#include "player/PlayerPrefsHelper.h"
#include "player/SettingManager.h"
#if __has_include("present/i18n/I18NManager.h")
#include "present/i18n/I18NManager.h"
#include "present/sound/SoundManager.h"
#include "services/notify/NotificationManager.h"
#define SPIDER_HAS_LANG_OPTION 1
#endif
#ifdef SPIDER_HAS_SDL_AUDIO
#include "engine/audio/Audio.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/ScreenOrientation.h"
#endif

namespace {

const char* const kUsage =
    "usage: spider [--data DIR] [--levels FILE] [--screen WxH] [--scale F] [--developer] [--lang ID]\n"
    "              [--bench-frames N [--bench-changed]] [--bench-game] [--bench-idle S] [--bench-first-frame] [--version]\n"
    "              [--services URL] [--services-key-file FILE] [--region CODE]\n"
    "  --data DIR        folder of the preference store (default: the game's data folder)\n"
    "  --levels FILE     level database to use instead of the packaged one\n"
    "  --screen WxH      window size in pixels (default: the last run's window, else what fits the display)\n"
    "  --scale F         the desktop's scale (default: SPIDER_SCALE, else Xft.dpi / 96, else 1)\n"
    "  --developer       the developers' desktop editor\n"
    "  --lang ID         language instead of the environment's (English, German, Japanese ...)\n"
    "  --bench-frames N  benchmark: play N frames by script, print the frame times and the peak memory, exit\n"
    "  --bench-changed   with --bench-frames: repaint only what changed, as the player's loop does\n"
    "  --bench-game      benchmark (with --developer): play a stored solution to the win, print the peak memory, exit\n"
    "  --bench-idle S    benchmark: leave the table alone for S seconds in the player's loop, print the processor time, exit\n"
    "  --bench-first-frame  benchmark: print the time from the launch to the first frame shown, exit\n"
    "  --version         print the version and exit\n"
    "  --services URL    the studio's services server (stored as a setting; default none: no network)\n"
    "  --services-key-file FILE  file holding the game's key for the server's writes (stored as a setting)\n"
    "  --region CODE     ISO country for the consent question, for example DE (stored as a setting)\n";

// Longest stretch of real time one round of the loop plays: after a stall
// the game slows down instead of jumping.
constexpr engine::Micros kMaxCatchUp = FramePacer::kIdlePoll + 100000;
// The texts of the screens made ahead while idle: a slice of the frame
// thread's time, then a short look for input before the next one.
constexpr engine::Micros kTextSlice = 2000;
constexpr int kTextSliceGapMs = 2;
// Where the window of the last run is kept (a desktop key of our own).
const char* const kWindowPlaceKey = "Window_Place";
// When the last start found OpenGL to be a software rasteriser (Unix time).
const char* const kSoftwareGlKey = "Window_SoftwareGL";
// When a start last found a graphics card drawing OpenGL (Unix time): later
// starts open it at once, asking no other process.
const char* const kHardwareGlKey = "Window_HardwareGL";
// Longest wait for the OpenGL check's answer; a real driver answers in well under a second.
constexpr int kOpenGlCheckMs = 5000;

window_place::Box ToBox(const engine::sdl::DesktopRect& r) { return {r.x, r.y, r.w, r.h}; }
engine::sdl::DesktopRect ToRect(const window_place::Box& b) { return {b.x, b.y, b.w, b.h}; }

window_place::Display DisplayOf(int index, float scale) {
    engine::sdl::DesktopRect r;
    if (!engine::sdl::SdlWindow::UsableArea(index, r)) r = {0, 0, 1280, 720};
    return {ToBox(r), scale};
}

}  // namespace

int main(int argc, char** argv) {
    timespec mainAt{};
    clock_gettime(CLOCK_REALTIME, &mainAt);
    if (argc == 2 && std::strcmp(argv[1], opengl_check::kChildOption) == 0) return opengl_check::RunChild();
    // Pictures of a megabyte or more come and go (the warm-up's paintings on
    // its threads, a screen's sprites): given back to the system when freed,
    // instead of left in the malloc arenas, whose threshold otherwise grows
    // with the largest block freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    WindowBenchOptions bench;
    std::optional<float> scaleOption;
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
        if (option == "--bench-first-frame") {
            bench.firstFrame = true;
            return true;
        }
        if (option == "--bench-changed") {
            bench.onlyChanged = true;
            return true;
        }
        if (option == "--scale") {
            const char* v = args.Next();
            float f = 0;
            char rest = 0;
            if (!v || std::sscanf(v, "%f%c", &f, &rest) != 1 || !(f >= 0.5f && f <= 4))
                error = "--scale needs a factor from 0.5 to 4, for example 2";
            scaleOption = f;
            return true;
        }
        if (option == "--bench-idle") {
            const char* v = args.Next();
            double s = 0;
            char rest = 0;
            if (!v || std::sscanf(v, "%lf%c", &s, &rest) != 1 || !(s > 0 && s <= 3600))
                error = "--bench-idle needs a number of seconds, for example 20";
            bench.idleSeconds = s;
            return true;
        }
        if (option != "--bench-frames") return false;
        const char* v = args.Next();
        // About four hours of frames at 60 a second: far beyond any benchmark.
        auto n = v ? engine::ParseInteger<int>(v, 1, 1000000) : std::nullopt;
        if (!n) error = "--bench-frames needs a number of frames from 1 to 1000000, for example 600";
        else bench.frames = *n;
        return true;
    };
    ParsedAppOptions parsed = ParseAppOptions(argc, argv, line);
    if (parsed.exitCode) return *parsed.exitCode;
    AppOptions& options = parsed.options;
    const std::string lang = parsed.lang.value_or("");
    // A benchmark of frames times the drawing, not the display's refresh.
    if (bench.frames > 0 || bench.wholeGame) setenv("SDL_RENDER_VSYNC", "0", 0);
    engine::Log::SetMinLevel(engine::LogLevel::Warning);

    // What draws OpenGL here is asked at once, in a process of its own, while
    // the display, the preferences and the window come up; a start that
    // already knows stops it. The environment's renderer needs no asking.
    const char* askedDriver = std::getenv("SDL_RENDER_DRIVER");
    const bool driverAsked = askedDriver && *askedDriver;
    opengl_check::Child openGlCheck;
    if (!driverAsked) openGlCheck.Start("/proc/self/exe");

    std::string error;
    if (!engine::sdl::SdlWindow::InitVideo(&error)) {
        std::fprintf(stderr, "spider: no display to open a window on (%s)\n", error.c_str());
        return 1;
    }
    const float xft = engine::sdl::SdlWindow::XftDpi();
    const float scale = window_place::ResolveScale(scaleOption, std::getenv("SPIDER_SCALE"),
                                                   xft > 0 ? std::optional<float>(xft) : std::nullopt);
    window_place::Display display = DisplayOf(0, scale);
    engine::Device::SetDpi(96 * scale);
    // A desktop with a display wider than tall plays as a tablet: landscape by default.
    engine::Device::SetTablet(window_place::IsTabletClass(display));

    scene_render::RegisterArt();
    auto host = std::make_unique<AppHost>(options);
    // The window: the size asked for, else the last run's, else one that
    // fits the display in the shape of the orientation setting.
    window_place::Box box;
    bool fullScreen = false;
    if (bench.Active()) {
        box = options.screenGiven ? window_place::AskedWindow(display, options.screenWidth, options.screenHeight)
                                  : window_place::DefaultWindow(display, window_place::IsTabletClass(display));
        PrepareWindowBench(box.w, box.h);
    } else {
        const MyOrientation orientation = SettingManager::Instance().GetScreenOrientation();
        std::optional<std::pair<window_place::Box, bool>> remembered;
        if (!options.screenGiven) remembered = window_place::Decode(PlayerPrefsHelper::GetString(kWindowPlaceKey, ""));
        auto wantsLandscape = [&](bool autoShape) {
            return orientation == MyOrientation::Auto ? autoShape : orientation == MyOrientation::Landscape;
        };
        if (options.screenGiven) {
            box = window_place::AskedWindow(display, options.screenWidth, options.screenHeight);
        } else if (remembered) {
            const window_place::Box& r = remembered->first;
            display = DisplayOf(engine::sdl::SdlWindow::DisplayAt(r.x + r.w / 2, r.y + r.h / 2), scale);
            box = window_place::RememberedWindow(display, r, wantsLandscape(r.w > r.h));
            fullScreen = remembered->second;
        } else {
            box = window_place::DefaultWindow(display, wantsLandscape(window_place::IsTabletClass(display)));
        }
    }
    const long long startedAt = static_cast<long long>(std::time(nullptr));
    const bool softwareGlKnown =
        window_place::SoftwareGlStillKnown(engine::PlayerPrefs::GetInt(kSoftwareGlKey, 0), startedAt);
    opengl_check::Verdict verdict = opengl_check::Verdict::Unknown;
    if (softwareGlKnown || engine::PlayerPrefs::HasKey(kHardwareGlKey)) openGlCheck.Stop();
    else verdict = openGlCheck.Finish(kOpenGlCheckMs);
    using opengl_check::Verdict;
    if (verdict == Verdict::Crashed) engine::Log::Warning("[Window] the OpenGL driver crashed when asked; drawing with SDL's software renderer");
    const bool skipGl = softwareGlKnown || verdict == Verdict::Software || verdict == Verdict::None || verdict == Verdict::Crashed;
    auto window = engine::sdl::SdlWindow::Open("Spider Solitaire", ToRect(box), fullScreen, &error, skipGl);
    if (!window) {
        std::fprintf(stderr, "spider: no display to open a window on (%s)\n", error.c_str());
        return 1;
    }
#ifdef SPIDER_HAS_LANG_OPTION
    if (!lang.empty()) I18NManager::SetDeviceLanguageOverride(lang);
#else
    if (!lang.empty()) std::fprintf(stderr, "spider: --lang is not supported by this build\n");
#endif
    // Only a start that asked OpenGL writes (its asking cost far more than the write).
    const bool cardDraws = window->Renderer().BackendName().rfind("software", 0) != 0;
    if (window->FoundSoftwareGl() || verdict == Verdict::Software || verdict == Verdict::Crashed) {
        engine::PlayerPrefs::SetInt(kSoftwareGlKey, static_cast<int>(startedAt));
        engine::PlayerPrefs::DeleteKey(kHardwareGlKey);
        engine::PlayerPrefs::Save();
    } else if (cardDraws && (engine::PlayerPrefs::HasKey(kSoftwareGlKey) || (!driverAsked && !engine::PlayerPrefs::HasKey(kHardwareGlKey)))) {
        engine::PlayerPrefs::DeleteKey(kSoftwareGlKey);  // a graphics card draws now
        if (!driverAsked) engine::PlayerPrefs::SetInt(kHardwareGlKey, static_cast<int>(startedAt));
        engine::PlayerPrefs::Save();
    }
    // The game draws at the drawable's pixel size, whatever the window manager gave.
    host->Resize(window->Width(), window->Height());

    if (engine::Bitmap icon; scene_render::PaintAppIcon(64, icon)) window->SetIcon(icon);
    engine::sdl::SdlRenderer& renderer = window->Renderer();
    scene_render::Configure(renderer);
#ifdef SPIDER_HAS_SDL_AUDIO
    {
        // The effects are read on a thread of their own while the table
        // comes up: a first play (the win's fanfare) then reads no file in its frame.
        auto audio = std::make_unique<engine::SdlAudio>(AppPaths::AssetsDir());
        audio->PreloadAhead({SoundRes::audioFileList.begin(), SoundRes::audioFileList.end()});
        engine::Audio::SetDevice(std::move(audio));
    }
#endif
    // When the game forces an orientation the window turns to that shape,
    // except in Auto, where the window's own shape decides the layout.
    engine::sdl::SdlWindow* win = window.get();
    engine::Device::SetOrientationHandler([win, scale](int kind) {
        if (SettingManager::Instance().GetScreenOrientation() == MyOrientation::Auto) return;
        const bool landscape = engine::IsLandscapeKind(kind);
        if (landscape == (win->Width() > win->Height()) || win->IsFullScreen()) return;
        const engine::sdl::DesktopRect place = win->Place();
        const window_place::Display d = DisplayOf(engine::sdl::SdlWindow::DisplayAt(place.x + place.w / 2, place.y + place.h / 2), scale);
        const window_place::Box turned = window_place::TurnedWindow(d, ToBox(place));
        const float pixels = place.w > 0 ? static_cast<float>(win->Width()) / place.w : 1;  // drawable pixels per unit
        win->SetPlace(ToRect(turned));
        // The game reads the turned screen at once; the window manager's answer follows as a resize.
        engine::Device::SetScreenSize(static_cast<int>(turned.w * pixels), static_cast<int>(turned.h * pixels));
    });
    // The player's desktop shows the reminders; a benchmark's run shows none.
    NotificationManager::UseDesktop(!bench.Active());
    host->Start();
    // The layout follows the window's shape from the start in Auto.
    scene_render::OnScreenResized(*host, window->Width(), window->Height());
    // A benchmark plays its own session instead of the player's loop.
    int status = bench.frames > 0 || bench.wholeGame ? RunWindowBench(*host, *window, bench) : 0;

    bool running = !(bench.frames > 0 || bench.wholeGame);
    bool minimised = false;
    bool holding = false;   // a button is down: the finger may move at any time
    bool changed = true;    // the last frame drew something new
    int pendingW = 0, pendingH = 0;  // a resize not yet laid out
    int warmedW = 0, warmedH = 0;    // the size the screens' artwork was painted ahead for
    std::string warmedLanguage;      // the language their texts were made ahead in
    bool warmedDeveloper = false;    // whether the developer panel's were among them
    scene_render::ThemeWarmth themeWarmth;  // what the table of the next theme was painted ahead for
    auto& engineNow = engine::Engine::Current();
    std::int64_t last = engine::sdl::SdlWindow::NowMicros();
    IdleBench idle(bench.idleSeconds, last);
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
                // Laid out once per round, however many sizes a drag passed through.
                if (e.width > 0 && e.height > 0) pendingW = e.width, pendingH = e.height;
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
            case T::PointerDown:
                holding = true;
                host->Pointer().Press(p);
                break;
            case T::PointerMove: host->Pointer().Move(p); break;
            case T::PointerUp:
                holding = false;
                host->Pointer().Release(p);
                break;
            case T::Back: host->Back(); break;
            case T::ToggleFullScreen: win->SetFullScreen(!win->IsFullScreen()); break;
            case T::Key: host->Key(e.key, [win] { win->SetFullScreen(!win->IsFullScreen()); }); break;
        }
        changed = true;
    };

    engine::sdl::WindowEvent e;
    while (running) {
        while (running && window->Poll(e)) handle(e);
        // The quit prompt said yes (the game was saved before it asked).
        if (engine::Device::QuitRequested()) running = false;
        if (!running) break;
        if (pendingW > 0) {
            const MyOrientation o = SettingManager::Instance().GetScreenOrientation();
            const window_place::Box place = ToBox(window->Place());
            const window_place::Box kept = window_place::KeptToShape(place, o == MyOrientation::Landscape);
            if (o != MyOrientation::Auto && !window->IsFullScreen() && !(kept == place)) {
                // Back to the setting's shape; its own resize follows.
                window->SetSize(kept.w, kept.h);
            } else if (pendingW != host->Scene().canvas->ScreenWidth() || pendingH != host->Scene().canvas->ScreenHeight()) {
                scene_render::OnScreenResized(*host, pendingW, pendingH);
            }
            pendingW = pendingH = 0;
        }
        std::int64_t now = engine::sdl::SdlWindow::NowMicros();
        // The time since the last round, played as ordinary frames.
        last += FramePacer::CatchUp(engineNow, now - last, kMaxCatchUp);
        if (now - last > FramePacer::kFrame) last = now - FramePacer::kFrame / 2;
        bool drew = false;
        if (!minimised && renderer.Draw(*host->Scene().canvas)) {
            renderer.Present();
            drew = true;
            if (bench.firstFrame) {
                timespec shown{};
                clock_gettime(CLOCK_REALTIME, &shown);
                const char* launched = std::getenv("SPIDER_LAUNCHED_AT");
                const double from = launched && *launched ? std::strtod(launched, nullptr) / 1e6 : mainAt.tv_sec * 1e3 + mainAt.tv_nsec / 1e6;
                std::printf("first frame %.1f ms after the launch\n", shown.tv_sec * 1e3 + shown.tv_nsec / 1e6 - from);
                std::fflush(stdout);
                // Gone at once, saving nothing: the start-up routine is still under way.
                std::_Exit(0);
            }
            // The screens' artwork is painted ahead once the table shows, and
            // again at every new size.
            std::string language;
#ifdef SPIDER_HAS_LANG_OPTION
            if (I18NManager::HasInstance()) language = I18NManager::Instance().GetLanguage();
#endif
            const bool developer = SettingManager::IsDeveloperMode();
            if (warmedW != host->Scene().canvas->ScreenWidth() || warmedH != host->Scene().canvas->ScreenHeight()) {
                warmedW = host->Scene().canvas->ScreenWidth();
                warmedH = host->Scene().canvas->ScreenHeight();
                scene_render::WarmScreens(*host);
                themeWarmth = {};
                warmedLanguage = language;
                warmedDeveloper = developer;
            } else if (language != warmedLanguage || developer != warmedDeveloper) {
                // A new language: the screens' texts are new ones; developer
                // mode on: the developer panel's are wanted too.
                warmedLanguage = language;
                warmedDeveloper = developer;
                scene_render::ListScreenTexts(*host);
            }
            scene_render::WarmNextTheme(*host, themeWarmth);
        }
        if (idle.Frame(drew, now)) break;
        // Sleep until the next frame is due, waking early for input.
        const engine::Micros due = FramePacer::NextFrameIn(engineNow, drew || changed, holding);
        changed = false;
        // While nothing moves and no finger is down, the texts of the screens
        // are made ahead in short slices, each followed by a look for input.
        bool woke = false;
        while (!woke && !holding && !minimised && due > FramePacer::kFrame && scene_render::TextsAheadLeft() &&
               engine::sdl::SdlWindow::NowMicros() - now + kTextSlice < due) {
            scene_render::MakeTextsAhead(renderer, kTextSlice);
            if (window->Wait(e, kTextSliceGapMs)) {
                handle(e);
                woke = true;
            }
        }
        if (woke) continue;
        std::int64_t spent = engine::sdl::SdlWindow::NowMicros() - now;
        int waitMs = static_cast<int>(std::max<std::int64_t>(1, (due - spent) / 1000));
        if (window->Wait(e, waitMs)) handle(e);
    }
    if (bench.idleSeconds > 0) status = idle.Report(*window);
    // The reminders still to come go to the system's timers while the game is closed.
    if (!bench.Active() && NotificationManager::HasInstance()) NotificationManager::Instance().OnApplicationQuit();
    engine::Device::SetOrientationHandler(nullptr);
    // The window of this run, for the next one (not a benchmark's, nor a size asked for).
    if (!bench.Active() && !options.screenGiven)
        PlayerPrefsHelper::SaveString(kWindowPlaceKey, window_place::Encode(ToBox(window->WindowedPlace()), window->IsFullScreen()));
#ifdef SPIDER_HAS_SDL_AUDIO
    engine::Audio::SetDevice(nullptr);
#endif
    host.reset();
    window.reset();
    return status;
}
