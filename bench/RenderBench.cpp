// Frame cost of a dealt Spider table in the headless (software) renderer,
// the renderer the window falls back to: median and 99th percentile per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "app/common/AppHost.h"
#include "app/common/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/SettingManager.h"
#include "present/core/UIManager.h"
#include "rules/Card.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {

struct Table {
    std::unique_ptr<AppHost> host;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer;

    // One application per process (its services are process-wide); the
    // screen size changes as the window's would.
    static Table& Shared(int width, int height) {
        static Table t;
        t.SetScreen(width, height);
        return t;
    }

    void SetScreen(int width, int height) {
        if (renderer && renderer->OutputWidth() == width && renderer->OutputHeight() == height) return;
        scene_render::OnScreenResized(*host, width, height);
        host->RunUntilQuiet();
        renderer->ResizeOffscreen(width, height);
        renderer->Draw(*host->Scene().canvas, true);  // warm the texture caches
    }

    Table() {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        auto dir = std::filesystem::temp_directory_path() / ("spider-render-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        AppOptions o;
        o.dataDir = dir.string();
        host = std::make_unique<AppHost>(o);
        engine::PlayerPrefs::SetInt("Setting_Orientation", 2);  // follow the screen's shape
        scene_render::RegisterArt();
        host->Start();
        host->RunUntilQuiet();
        SettingManager::Instance().SetGameSelected(2);
        EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
        host->RunUntilQuiet();
        renderer = scene_render::CreateOffscreen(720, 1280);
        renderer->Draw(*host->Scene().canvas, true);
    }
};

void Report(benchmark::State& state, std::vector<double>& ms, const char* what) {
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2], p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    std::printf("%s %dx%d: median %.3f ms, p99 %.3f ms over %zu frames\n", what, static_cast<int>(state.range(0)),
                static_cast<int>(state.range(1)), median, p99, ms.size());
}

// Times each full repaint of the table as it stands, in milliseconds.
void TimeFullFrames(benchmark::State& state, Table& t, std::vector<double>& ms) {
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        t.renderer->Draw(*t.host->Scene().canvas, true);
        auto b = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    }
}

// Every frame redrawn in full, the table unchanged.
void BM_FullTableFrame(benchmark::State& state) {
    Table& t = Table::Shared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> ms;
    TimeFullFrames(state, t, ms);
    Report(state, ms, "full table");
    state.counters["items"] = t.renderer->Stats().items;
    state.counters["drawn"] = t.renderer->Stats().drawn;
}

// The same full frame drawn by the frame thread alone, for comparison with
// the bands shared among threads above.
void BM_FullTableFrameOneThread(benchmark::State& state) {
    Table& t = Table::Shared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    t.renderer->SetBandThreads(1);
    std::vector<double> ms;
    TimeFullFrames(state, t, ms);
    Report(state, ms, "full table, one thread");
    t.renderer->SetBandThreads(4);
}

// The same full frame drawn by SDL's own blitter, for comparison.
void BM_FullTableFrameSdlBlits(benchmark::State& state) {
    Table& t = Table::Shared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    t.renderer->SetOwnBlitting(false);
    t.renderer->Draw(*t.host->Scene().canvas, true);
    std::vector<double> ms;
    TimeFullFrames(state, t, ms);
    Report(state, ms, "full table, SDL's blitter");
    t.renderer->SetOwnBlitting(true);
    t.renderer->Draw(*t.host->Scene().canvas, true);
}

// A card carried across the table, as in a drag: the scene changes every
// frame, and only where the card was and is now is repainted.
void BM_DragFrame(benchmark::State& state) {
    Table& t = Table::Shared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Card* card = ShareData::stacks[0]->GetTopCard();
    engine::Vec3 start = card->localPosition;
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        card->localPosition = start + engine::Vec3{static_cast<float>(i % 400), -static_cast<float>(i % 300), 0};
        ++i;
        auto a = std::chrono::steady_clock::now();
        t.renderer->Draw(*t.host->Scene().canvas);
        auto b = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    }
    card->localPosition = start;
    Report(state, ms, "drag");
}

// A dialog over the table (its veil dims the whole picture), redrawn in full,
// as when it opens.
void BM_DialogFrame(benchmark::State& state) {
    Table& t = Table::Shared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    UIManager::Instance().Show("UITheme");
    t.host->RunUntilQuiet();
    t.renderer->Draw(*t.host->Scene().canvas, true);
    std::vector<double> ms;
    TimeFullFrames(state, t, ms);
    Report(state, ms, "dialog over the table");
    UIManager::Instance().Close();
    t.host->RunUntilQuiet();
}


BENCHMARK(BM_FullTableFrame)->Args({720, 1280})->Args({1920, 1080})->Args({3840, 2160})->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullTableFrameOneThread)->Args({3840, 2160})->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullTableFrameSdlBlits)->Args({1920, 1080})->Args({3840, 2160})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogFrame)->Args({1920, 1080})->Args({3840, 2160})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)->Args({720, 1280})->Args({1920, 1080})->Args({3840, 2160})->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
