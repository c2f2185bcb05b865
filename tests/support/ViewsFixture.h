// The game with its screens, headless: a host on a fresh data folder, and
// presses on view widgets and on the table background as a finger makes them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/common/AppHost.h"
#include "engine/audio/Audio.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/PointerRouter.h"
#include "engine/platform/Device.h"
#include "engine/scene/Button.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameManager.h"
#include "flow/level/LevelManager.h"
#include "player/EventManager.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "present/core/UIManager.h"
#include "ui/views/ViewManager.h"
#include "support/ResetWorld.h"

namespace views_test {

// Common ground for tests that run the whole game. SetUp makes only the folder and the clock, so a
// test calls Launch, or Open, then writes settings, then Launch. The message list holds the bus
// names posted since it was last cleared.
class ViewsApp : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMinLevel(engine::LogLevel::None);
        ResetWorld();
        // The process id keeps parallel runs apart. Two suites may use the same test name, so
        // whatever is left at that path is removed before the folder is made.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("views-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::DateTime::SetNow(engine::DateTime{2026, 12, 23, 10, 0, 0});
    }
    void TearDown() override {
        // The host goes first, while the process-wide state and the data folder it was started on
        // still exist.
        host.reset();
        ResetWorld();
        engine::DateTime::SetNow(std::nullopt);
        std::filesystem::remove_all(dir);
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }
    static void ResetWorld() { testing_support::ResetWorld(); }

    // Opens the store first so that settings can be written before the start.
    void Open(int width = 720, int height = 1280) {
        AppOptions o;
        o.dataDir = (dir / "data").string();
        // Nothing in this fixture creates this file, so the path names a levels file that is not
        // there.
        o.levelsFile = (dir / "none.db").string();
        o.screenWidth = width;
        o.screenHeight = height;
        host = std::make_unique<AppHost>(o);
        // Added once the host exists, so names posted while it is being constructed are not
        // recorded.
        EventManager::Instance().AddObserver([this](const Message& m) { messages.push_back(m.name); });
    }
    void Launch(int width = 720, int height = 1280) {
        // After an earlier Open the existing host is kept, and the size passed here has no effect.
        if (!host) Open(width, height);
        host->Start();
        Quiet();
        // Tests then count only what their own presses post, not the start-up messages.
        messages.clear();
    }
    void Quiet() { host->RunUntilQuiet(20); }
    ui::ViewManager& Views() { return ui::ViewManager::Instance(); }

    engine::Node* FieldOf(const std::string& view, const std::string& field) {
        ui::UIView* v = Views().GetUIView(view);
        return v ? v->FindField(field) : nullptr;
    }
    // A press and release at the centre of a view's widget; no frames run.
    void Click(const std::string& view, const std::string& field) {
        engine::Node* n = FieldOf(view, field);
        // A fatal assertion leaves only Click, so the calling test carries on after the failure.
        ASSERT_NE(n, nullptr) << view << "." << field;
        ClickAt(engine::ScreenRectOf(*n).Center());
    }
    void ClickAt(engine::Vec2 p) {
        host->Pointer().Press(p);
        host->Pointer().Release(p);
    }
    // A point of the table with no card, no stock pile and no button on it.
    engine::Vec2 EmptyTablePoint() {
        const int w = engine::Device::ScreenWidth(), h = engine::Device::ScreenHeight();
        // Scans upwards from the middle. At 720 by 1280 it tries x = 180, 360 and 540 at y = 640,
        // then 630, and so on down to y = 10.
        for (int y = h / 2; y > 0; y -= 10)
            for (int x = w / 4; x < w; x += w / 4) {
                engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
                if (host->Router().ButtonAt(p)) continue;
                bool card = false;
                for (Card* c : ShareData::cards) card |= c && engine::ScreenRectOf(*c).Contains(p);
                if (!card && !(ShareData::currentGame && ShareData::currentGame->TestIfMainStackTouched(p))) return p;
            }
        // The function returns a value, so a fatal assertion cannot be used here. The failure is
        // recorded and the corner is returned.
        ADD_FAILURE() << "no empty point on the table";
        return {0, 0};
    }
    bool Posted(const std::string& name) const {
        return std::find(messages.begin(), messages.end(), name) != messages.end();
    }
    long Count(const std::string& name) const { return std::count(messages.begin(), messages.end(), name); }

    std::filesystem::path dir;
    std::unique_ptr<AppHost> host;
    std::vector<std::string> messages;
};

}  // namespace views_test
