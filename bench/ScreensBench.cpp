// Opening and closing the screens of progress (win screen, calendar, themes,
// new-theme tip, developer panel) in the headless software renderer: for
// each, the frames until the game is quiet again and the worst frame's cost
// (the game's frame and its drawing), at 1920x1080 and 720x1280. The first
// opening of a screen includes painting its artwork at that size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/common/AppHost.h"
#include "app/common/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "player/DataTheme.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "present/core/UIManager.h"

namespace {

struct Figures {
    int frames = 0;
    double worstMs = 0;
};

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
        host_ = std::make_unique<AppHost>(o);
        engine::PlayerPrefs::SetInt("Setting_Orientation", width > height ? 1 : 0);
        scene_render::RegisterArt();
        host_->Start();
        host_->RunUntilQuiet();
        renderer_ = scene_render::CreateOffscreen(width, height);
        renderer_->Draw(*host_->Scene().canvas, true);
    }
    ~Bench() {
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Runs `act`, then frames (each drawn) until the game is quiet.
    Figures Measure(const std::function<void()>& act) {
        Figures f;
        auto frame = [&](const std::function<void()>& step) {
            auto a = std::chrono::steady_clock::now();
            step();
            renderer_->Draw(*host_->Scene().canvas);
            auto b = std::chrono::steady_clock::now();
            f.worstMs = std::max(f.worstMs, std::chrono::duration<double, std::milli>(b - a).count());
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
    std::filesystem::path dir_;
    std::unique_ptr<AppHost> host_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
};

void Run(int width, int height) {
    Bench b(width, height);
    DataTheme tip = *PlayerManager::Instance().GetThemeList().GetTheme(3);
    struct Screen {
        const char* name;
        std::function<void()> open;
    };
    const Screen screens[] = {
        {"UIGameComplete", [] { UIManager::Instance().Show("UIGameComplete"); }},
        {"UIDaily", [] { UIManager::Instance().Show("UIDaily"); }},
        {"UITheme", [] { UIManager::Instance().Show("UITheme"); }},
        {"UITipNewTheme", [tip] { UIManager::Instance().Show("UITipNewTheme", tip); }},
        {"UIDeveloper",
         [] {
             SettingManager::SetDeveloperMode(true);
             UIManager::Instance().Show("UIDeveloper");
         }},
    };
    for (const Screen& s : screens)
        for (int round = 0; round < 2; ++round) {
            Figures open = b.Measure(s.open);
            Figures close = b.Measure([] { UIManager::Instance().Close(); });
            std::printf("%dx%d %-15s %s: open %3d frames, worst %6.2f ms; close %3d frames, worst %6.2f ms\n", width,
                        height, s.name, round == 0 ? "first" : "again", open.frames, open.worstMs, close.frames,
                        close.worstMs);
        }
    SettingManager::SetDeveloperMode(false);
}

}  // namespace

int main() {
    Run(1920, 1080);
    Run(720, 1280);
    return 0;
}
