// Opening and closing the screens (win screen, calendar, themes, new-theme
// tip, developer panel, options, languages, mode select, statistics, a
// message box, the rate question, a toast) and changing the theme (to the
// next available one and back, as "open" and "close") in the headless software renderer,
// at 1920x1080 and 720x1280: for each, the frames until the game is quiet
// again and the worst frame's cost (the game's frame and its drawing), for
// the first opening (which includes painting its artwork at that size) and
// for the openings after it. Each run is a fresh process, so the first
// opening is what a player meets after start-up; the figures printed are the
// medians over the runs. Each frame is timed by the clock on the wall and by
// the processor time of the thread: on a shared machine the first includes
// the time the thread waited for a processor, the second does not (nor the
// time it waited for the disk).
//
// After the first frame the artwork of the screens is painted ahead on the
// background threads and their texts are made in short slices on the frame
// thread, as in the window; the run waits for both a second at most (a player
// looking at the table) before opening anything. The developer panel can be
// reached only in developer mode: it is measured last, and just before its
// first opening the code is entered as on the calendar and the player looks
// at the table a second again, so that its texts are made ahead as the window
// makes them once the mode is on. The other screens are measured out of
// developer mode. Memory is
// handed out as the window has it: a large block comes freshly mapped from the
// system, and goes back to it when freed.
//
//   screens_bench [--runs N] [--size WxH] [--reopen N] [--lang ID] [--frames] [--cold] [--shots DIR] [SCREEN...]
// (--lang ID: the game in that language, as on a device set to it;
// --frames: every frame's processor time on the standard error as well;
// --cold: no warm-up, every first opening paints its own artwork;
// --shots DIR: a frame from the middle of each second opening and closing)
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/common/AppHost.h"
#include "app/common/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/DataTheme.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/DevHelper.h"

namespace {

constexpr double kTargetMs = 8;

// Set by --frames: each frame's processor time goes to the standard error.
bool gEachFrame = false;
// Cleared by --cold: no warm-up of the screens' artwork after start-up.
bool gWarm = true;
// Set by --shots DIR: a frame from the middle of each opening and closing, as
// drawn while the screen moves, goes to DIR as a PNG to be looked at.
std::string gShotDir;
// Set by --lang ID: the device's language.
std::string gLanguage;

struct Figures {
    int frames = 0;
    double worstMs = 0;     // on the wall
    double worstCpuMs = 0;  // the thread's processor time
    double worstDrawMs = 0;  // the drawing's part of the frame worst on the wall
};

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Bench {
public:
    Bench(int width, int height) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        dir_ = std::filesystem::temp_directory_path() / ("spider-screens-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        AppOptions o;
        o.dataDir = dir_.string();
        o.screenWidth = width;
        o.screenHeight = height;
        const auto a = Clock::now();
        host_ = std::make_unique<AppHost>(o);
        engine::PlayerPrefs::SetInt("Setting_Orientation", width > height ? 1 : 0);
        scene_render::RegisterArt();
        host_->Start();
        host_->RunUntilQuiet();
        renderer_ = scene_render::CreateOffscreen(width, height);
        renderer_->Draw(*host_->Scene().canvas, true);
        startMs_ = Ms(a, Clock::now());
        if (gWarm) {
            // As the window does after its first frame; then the player looks
            // at the table for a second before opening anything.
            const auto w = Clock::now();
            const double cpu = CpuMs();
            scene_render::WarmScreens(*host_);
            scene_render::ThemeWarmth theme;
            scene_render::WarmNextTheme(*host_, theme);
            rehearseMs_ = CpuMs() - cpu;
            warmedInTime_ = LookAtTheTable(w);
            warmMs_ = Ms(w, Clock::now());
        }
    }
    // The code entered on the calendar, one piece per button, then, as the
    // window does when the mode turns on, the screens' texts listed again and
    // a second of looking at the table.
    void EnterDeveloperMode() {
        for (const char piece : ui::DevHelper::OpenCode()) ui::DevHelper::CheckOpenCode(std::string(1, piece));
        host_->RunUntilQuiet();
        renderer_->Draw(*host_->Scene().canvas);
        if (!gWarm) return;
        scene_render::ListScreenTexts(*host_);
        const double startTexts = textsMs_;  // the figure printed is the start-up's
        LookAtTheTable(Clock::now());
        textsMs_ = startTexts;
    }
    ~Bench() {
        host_.reset();
        std::filesystem::remove_all(dir_);
    }
    double StartMs() const { return startMs_; }
    double RehearseMs() const { return rehearseMs_; }
    double TextsMs() const { return textsMs_; }
    double WarmMs() const { return warmMs_; }
    bool WarmedInTime() const { return warmedInTime_; }

    // Runs `act`, then frames (each drawn) until the game is quiet.
    Figures Measure(const std::function<void()>& act, const std::string& shot = {}) {
        Figures f;
        auto frame = [&](const std::function<void()>& step) {
            const double cpu = CpuMs();
            const auto a = Clock::now();
            step();
            const auto b = Clock::now();
            renderer_->Draw(*host_->Scene().canvas);
            const auto c = Clock::now();
            if (Ms(a, c) > f.worstMs) f.worstMs = Ms(a, c), f.worstDrawMs = Ms(b, c);
            f.worstCpuMs = std::max(f.worstCpuMs, CpuMs() - cpu);
            if (gEachFrame) std::fprintf(stderr, " %.1f", CpuMs() - cpu);
            if (!shot.empty() && f.frames == 6) renderer_->SavePng(shot);
            ++f.frames;
        };
        frame([&] {
            act();
            host_->Frame();
        });
        while (!host_->IsQuiet() && f.frames < 60 * 20) frame([&] { host_->Frame(); });
        return f;
    }

private:
    // As the window's idle loop from `from` for a second at most: the screens'
    // texts made a slice at a time, each followed by the loop's short look for
    // input, while the workers paint. True when all was done in time.
    bool LookAtTheTable(Clock::time_point from) {
        const auto until = from + std::chrono::milliseconds(1000);
        while (scene_render::TextsAheadLeft() && Clock::now() < until) {
            const double at = CpuMs();
            scene_render::MakeTextsAhead(*renderer_, 2000);
            textsMs_ += CpuMs() - at;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        return scene_render::Warmup().WaitIdle(std::max(std::chrono::milliseconds(0), left)) && !scene_render::TextsAheadLeft();
    }

    std::filesystem::path dir_;
    std::unique_ptr<AppHost> host_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    double startMs_ = 0;
    double rehearseMs_ = 0, warmMs_ = 0, textsMs_ = 0;
    bool warmedInTime_ = false;
};

struct Screen {
    const char* name;
    std::function<void()> open;
    std::function<void()> close = [] { UIManager::Instance().Close(); };
};

// The theme put on by the theme change and the one it takes off.
int gThemeBefore = 0;
void PutOnTheme(int id) {
    PlayerManager::Instance().GetThemeList().Selected(id);
    EventManager::Instance().PostMessage(MsgType::UI_Theme);
}

std::vector<Screen> Screens() {
    return {
        {"UIGameComplete", [] { UIManager::Instance().Show("UIGameComplete"); }},
        {"UIDaily", [] { UIManager::Instance().Show("UIDaily"); }},
        {"UITheme", [] { UIManager::Instance().Show("UITheme"); }},
        {"UITipNewTheme",
         [] { UIManager::Instance().Show("UITipNewTheme", *PlayerManager::Instance().GetThemeList().GetTheme(3)); }},
        {"UIOption", [] { UIManager::Instance().Show("UIOption"); }},
        {"UILanguages", [] { UIManager::Instance().Show("UILanguages"); }},
        {"UIModelSelect", [] { UIManager::Instance().Show("UIModelSelect"); }},
        {"UIStatistics", [] { UIManager::Instance().Show("UIStatistics"); }},
        {"UIMessageBoxYN", [] { UIManager::Instance().Show("UIMessageBoxYN", std::string()); }},
        {"UIRate", [] { UIManager::Instance().Show("UIRate"); }},
        {"UIToast", [] { UIManager::Instance().Show("UIToast", std::string("A short tip")); }},
        // As the themes' screen applies one, the next available theme and back.
        {"ThemeChange",
         [] {
             DataThemeList& themes = PlayerManager::Instance().GetThemeList();
             gThemeBefore = themes.GetSelectId();
             if (auto next = themes.NextAvailable()) PutOnTheme(next->id);
         },
         [] { PutOnTheme(gThemeBefore); }},
        // Last: developer mode, which it needs, lasts until the game ends.
        {"UIDeveloper", [] { UIManager::Instance().Show("UIDeveloper"); }},
    };
}

// One run's figures of one screen at one size.
struct Sample {
    Figures firstOpen, firstClose;
    Figures againOpen, againClose;  // the worst of the reopenings
};

// Lines "SCREEN f1 w1 g1 d1 ..." on `out`: one run in this process.
void RunOnce(int width, int height, int reopen, const std::vector<std::string>& only, FILE* out) {
    Bench b(width, height);
    std::fprintf(out, "start %.3f\n", b.StartMs());
    if (gWarm) std::fprintf(out, "warm %.3f %.3f %d %.3f\n", b.RehearseMs(), b.WarmMs(), b.WarmedInTime() ? 1 : 0, b.TextsMs());
    auto worst = [](Figures& into, const Figures& f) {
        into.frames = std::max(into.frames, f.frames);
        into.worstCpuMs = std::max(into.worstCpuMs, f.worstCpuMs);
        if (f.worstMs > into.worstMs) into.worstMs = f.worstMs, into.worstDrawMs = f.worstDrawMs;
    };
    for (const Screen& s : Screens()) {
        if (!only.empty() && std::find(only.begin(), only.end(), s.name) == only.end()) continue;
        Sample m;
        if (std::string(s.name) == "UIDeveloper") b.EnterDeveloperMode();
        for (int round = 0; round <= reopen; ++round) {
            if (gEachFrame) std::fprintf(stderr, "%s %d open:", s.name, round);
            const bool shoot = !gShotDir.empty() && round == 1;
            const std::string base = gShotDir + "/" + std::to_string(width) + "x" + std::to_string(height) + "-" + s.name;
            Figures open = b.Measure(s.open, shoot ? base + "-open.png" : "");
            if (gEachFrame) std::fprintf(stderr, "\n%s %d close:", s.name, round);
            Figures close = b.Measure(s.close, shoot ? base + "-close.png" : "");
            if (gEachFrame) std::fprintf(stderr, "\n");
            if (round == 0) {
                m.firstOpen = open;
                m.firstClose = close;
            } else {
                worst(m.againOpen, open);
                worst(m.againClose, close);
            }
        }
        std::fprintf(out, "%s", s.name);
        for (const Figures* f : {&m.firstOpen, &m.firstClose, &m.againOpen, &m.againClose})
            std::fprintf(out, " %d %.3f %.3f %.3f", f->frames, f->worstMs, f->worstCpuMs, f->worstDrawMs);
        std::fprintf(out, "\n");
    }
    SettingManager::SetDeveloperMode(false);
}

// Runs RunOnce in a child process and reads its lines back.
std::vector<std::string> RunChild(int width, int height, int reopen, const std::vector<std::string>& only) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FILE* out = fdopen(fds[1], "w");
        RunOnce(width, height, reopen, only, out);
        std::fclose(out);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "a run failed\n");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Report(int width, int height, int runs, int reopen, const std::vector<std::string>& only) {
    // Per screen, per column: the values of every run.
    std::map<std::string, std::vector<std::vector<double>>> values;
    std::vector<std::string> order;
    std::vector<double> start;
    std::vector<double> rehearse, warm, warmedInTime, texts;
    for (int r = 0; r < runs; ++r)
        for (const std::string& line : RunChild(width, height, reopen, only)) {
            std::istringstream in(line);
            std::string name;
            in >> name;
            std::vector<double> row;
            for (double v; in >> v;) row.push_back(v);
            if (name == "start") {
                if (!row.empty()) start.push_back(row[0]);
                continue;
            }
            if (name == "warm") {
                if (row.size() == 4)
                    rehearse.push_back(row[0]), warm.push_back(row[1]), warmedInTime.push_back(row[2]), texts.push_back(row[3]);
                continue;
            }
            auto& cols = values[name];
            if (cols.empty()) order.push_back(name);
            cols.resize(std::max(cols.size(), row.size()));
            for (size_t i = 0; i < row.size(); ++i) cols[i].push_back(row[i]);
        }
    std::printf("%dx%d%s%s, median of %d runs (start-up to the first frame drawn: %.0f ms)\n", width, height,
                gLanguage.empty() ? "" : ", in ", gLanguage.c_str(), runs, Median(start));
    if (warm.empty()) {
        std::printf("  no warm-up (--cold)\n");
    } else {
        int inTime = 0;
        for (double v : warmedInTime) inTime += v > 0;
        std::printf("  warm-up after the first frame: screens laid out apart %.1f ms (frame thread), texts made ahead in %.1f ms"
                    " (frame thread, in slices), artwork painted in %.0f ms (all finished within the idle second in %d of %d runs)\n",
                    Median(rehearse), Median(texts), Median(warm), inTime, runs);
    }
    std::printf("  frames until quiet, worst frame on the wall (of it drawing) and in processor time, ms; ! over %.0f ms\n",
                kTargetMs);
    std::printf("  %-15s %-34s %-34s %-34s %-34s\n", "screen", "first open", "first close", "open again", "close again");
    int overWall = 0, overCpu = 0;
    for (const std::string& name : order) {
        auto& cols = values[name];
        std::printf("  %-15s", name.c_str());
        for (size_t k = 0; k + 3 < cols.size(); k += 4) {
            const double wall = Median(cols[k + 1]), cpu = Median(cols[k + 2]);
            overWall += wall > kTargetMs;
            overCpu += cpu > kTargetMs;
            char cell[64];
            std::snprintf(cell, sizeof cell, "%3.0f fr %6.2f%s (%6.2f) cpu %6.2f%s", Median(cols[k]), wall, wall > kTargetMs ? "!" : " ",
                          Median(cols[k + 3]), cpu, cpu > kTargetMs ? "!" : " ");
            std::printf(" %-34s", cell);
        }
        std::printf("\n");
    }
    std::printf("  worst frames over %.0f ms: %d on the wall, %d in processor time\n", kTargetMs, overWall, overCpu);
}

}  // namespace

int main(int argc, char** argv) {
    // As the window sets it at start-up: otherwise the threshold grows with
    // the largest block freed, and a frame reuses memory that a player's
    // window would map afresh.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    int runs = 5, reopen = 2;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--shots" && i + 1 < argc) {
            gShotDir = argv[++i];
        } else if (a == "--lang" && i + 1 < argc) {
            // Before any run starts: each run's game reads it at its start.
            gLanguage = argv[++i];
            I18NManager::SetDeviceLanguageOverride(gLanguage);
        } else if (a == "--frames") {
            gEachFrame = true;
        } else if (a == "--cold") {
            gWarm = false;
        } else if (a == "--reopen" && i + 1 < argc) {
            reopen = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 100 || h < 100) {
                std::fprintf(stderr, "--size WxH\n");
                return 2;
            }
            sizes.emplace_back(w, h);
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: screens_bench [--runs N] [--size WxH] [--reopen N] [--lang ID] [--frames] [--cold] [--shots DIR] [SCREEN...]\n");
            return 2;
        } else {
            only.push_back(a);
        }
    }
    if (sizes.empty()) sizes = {{1920, 1080}, {720, 1280}};
    for (auto [w, h] : sizes) Report(w, h, runs, reopen, only);
    return 0;
}
