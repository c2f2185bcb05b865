// The game in the desktop's loop, headless and in process: a quiet table
// drawing nothing, the clock keeping time while the loop sleeps, and repaints
// of only what changed giving the very picture a full repaint gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/common/AppHost.h"
#include "app/common/FramePacer.h"
#include "app/common/SceneRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "flow/GameManager.h"
#include "flow/solver/WinnableWatch.h"
#include "flow/table/GameController.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "support/ResetWorld.h"
#include "ui/views/ViewManager.h"
#include "ui/views/UIMenu.h"
#include "ui/views/ViewManager.h"

namespace {

class FramePacerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMinLevel(engine::LogLevel::None);
        Reset();
        dir = std::filesystem::path(::testing::TempDir()) /
              ("desktop-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        scene_render::RegisterArt();
    }
    void TearDown() override {
        host.reset();
        Reset();
        std::filesystem::remove_all(dir);
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }
    static void Reset() { testing_support::ResetWorld(); }
    void Open(int width, int height) {
        AppOptions o;
        o.dataDir = (dir / "data").string();
        o.screenWidth = width;
        o.screenHeight = height;
        host = std::make_unique<AppHost>(o);
        renderer = scene_render::CreateOffscreen(width, height);
        ASSERT_NE(renderer, nullptr);
    }
    // One round of the window's loop in virtual time: the time slept played
    // as frames, then a draw; the next round's delay.
    engine::Micros Round(engine::Micros slept) {
        auto& e = engine::Engine::Current();
        FramePacer::CatchUp(e, slept, slept + FramePacer::kFrame);
        const bool drew = renderer->Draw(*host->Scene().canvas);
        if (drew) ++drawn;
        ++rounds;
        return FramePacer::NextFrameIn(e, drew, false);
    }
    // Rounds for `seconds` of virtual time.
    void Loop(double seconds) {
        auto& e = engine::Engine::Current();
        const engine::Micros end = e.Now() + engine::SecondsToMicros(seconds);
        while (e.Now() < end) wait = Round(wait);
    }

    std::filesystem::path dir;
    std::unique_ptr<AppHost> host;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer;
    engine::Micros wait = FramePacer::kFrame;
    long drawn = 0, rounds = 0;
};

struct QuietCase {
    const char* table;
    bool firstPlay;  // a fresh install deals at once; later an unfinished-free store shows an unstarted table
    GameState state;
};
class FramePacerQuietTest : public FramePacerTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(FramePacerQuietTest, DrawsNothingOnceSettled) {
    const QuietCase& c = GetParam();
    Open(1280, 720);
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Landscape);
    SettingManager::Instance().SetAutoHint(0);  // the idle hint is motion of its own
    if (!c.firstPlay) PlayerPrefsHelper::SaveInt(PrefsKey::Player_IsFirstPlay, 0);
    host->Start();
    // Start-up, the opening deal and the start button's few beats.
    Loop(8);
    ASSERT_NE(GameLogic::Current(), nullptr);
    ASSERT_EQ(GameLogic::Current()->state, c.state) << c.table;
    // The solver's verdict comes from its worker in real time and changes
    // the top bar's mark once: wait for it, then let that frame be drawn.
    WinnableWatch& watch = GameManager::Instance().gameController()->Winnable();
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         watch.Current() == WinnableWatch::Verdict::Pending && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Loop(1);
    drawn = rounds = 0;
    Loop(10);
    EXPECT_EQ(drawn, 0) << c.table;
    // The loop woke only for the idle poll, not at the frame rate.
    EXPECT_LE(rounds, 10 * 1000000 / FramePacer::kIdlePoll + 2) << c.table;
    // A tap wakes it at once and the frames follow at the frame rate again.
    auto* menu = ui::ViewManager::Instance().GetUIView<ui::UIMenu>();
    ASSERT_NE(menu, nullptr);
    menu->OnTouchBackground();
    const engine::Micros next = Round(wait);
    EXPECT_GT(drawn, 0) << c.table;
    EXPECT_EQ(next, FramePacer::kFrame) << c.table;
}
INSTANTIATE_TEST_SUITE_P(Tables, FramePacerQuietTest,
                         ::testing::Values(QuietCase{"dealt", true, GameState::Started},
                                           QuietCase{"unstarted", false, GameState::UnStart}));

// A quit in the first second, while the start-up still holds its writes for
// one commit: they reach the file, and nothing flushes a store already closed.
TEST_F(FramePacerTest, AQuitDuringTheStartUpCommitsItsWrites) {
    Open(1280, 720);
    host->Start();
    Loop(0.2);
    ASSERT_TRUE(GameManager::Instance().IsInitializing());
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_SpokenPlay, 1);
    host->Pause();
    host.reset();
    engine::PlayerPrefs::Open(AppHost::StorePath((dir / "data").string()));
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_SpokenPlay, 0), 1);
    EXPECT_EQ(engine::Engine::Current().scheduler.Count(), 0u);
}

TEST_F(FramePacerTest, TheGameClockKeepsTimeWhileTheLoopSleeps) {
    Open(1280, 720);
    SettingManager::Instance().SetAutoHint(0);
    host->Start();
    Loop(8);
    GameManager::Instance().gameController()->StartTimer();
    const auto t0 = ShareData::gameScore->time;
    const auto frames0 = engine::Engine::Current().FrameCount();
    rounds = 0;
    Loop(10);
    // Ticks of one second, each restarted after the frame that reached it, as at 60 frames a second.
    EXPECT_GE(ShareData::gameScore->time - t0, 9);
    EXPECT_LE(ShareData::gameScore->time - t0, 10);
    // The top bar shows it: the clock's text is redrawn about once a second.
    EXPECT_GE(drawn, 9);
    // The frames that played the slept time were ordinary ones.
    EXPECT_GE(engine::Engine::Current().FrameCount() - frames0, 590);
    EXPECT_LT(rounds, 200);
}

// A repaint of only what changed gives exactly the picture of a full repaint:
// a session of stock deals, hints, the menu's slide and dialogs, compared frame by frame.
// The full repaint sees every frame as the partial one does, so that both draw
// a sliding dialog from a picture of it on the same frames.
TEST_F(FramePacerTest, RepaintingWhatChangedGivesTheFullPicture) {
    Open(1280, 720);
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Landscape);
    auto full = scene_render::CreateOffscreen(1280, 720);
    ASSERT_NE(full, nullptr);
    host->Start();
    host->RunUntilQuiet();
    renderer->Draw(*host->Scene().canvas, true);
    auto tapStock = [&] {
        Stack* deal = ShareData::currentGame->GetDealStack();
        ASSERT_NE(deal, nullptr);
        const engine::Vec2 p = engine::ScreenRectOf(*deal).Center();
        host->Pointer().Press(p);
        host->Pointer().Release(p);
    };
    auto tapBackground = [&] {
        if (auto* menu = ui::ViewManager::Instance().GetUIView<ui::UIMenu>()) menu->OnTouchBackground();
    };
    auto open = [](const char* view) { return [view] { ::UIManager::Instance().Show(view); }; };
    auto close = [] { ::UIManager::Instance().Close(); };
    // Table moves, the menu's slide, and dialogs sliding in over the table and out again.
    std::function<void()> steps[] = {tapStock, [] { EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit); }, tapBackground,
                                     tapStock, tapBackground, open("UITheme"), close, open("UIDaily"), close};
    long partialFrames = 0, compared = 0;
    for (auto& step : steps) {
        step();
        for (int f = 0; f < 90; ++f) {
            host->Frame();
            const bool changed = renderer->Draw(*host->Scene().canvas);
            full->Invalidate();
            full->Draw(*host->Scene().canvas);
            if (!changed) continue;
            const auto& st = renderer->Stats();
            if (st.repaintedPixels < 1280LL * 720) ++partialFrames;
            if (f % 3) continue;
            engine::Bitmap a, b;
            ASSERT_TRUE(renderer->ReadPixels(a) && full->ReadPixels(b));
            ASSERT_EQ(a.rgba.size(), b.rgba.size());
            long differ = 0;
            for (size_t i = 0; i < a.rgba.size(); i += 4)
                differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
            ASSERT_EQ(differ, 0) << "frame " << f << " after a step; " << st.regions << " regions, " << st.repaintedPixels
                                 << " pixels repainted";
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
    EXPECT_GT(partialFrames, 10) << "the session should repaint parts of the picture";
}

// Cards turning over after a stock deal pass through every width: their
// pictures are squeezed, not painted anew at each width.
TEST_F(FramePacerTest, TurningCardsPaintNoNewPictureAtEveryWidth) {
    Open(1920, 1080);
    SettingManager::Instance().SetScreenOrientation(MyOrientation::Landscape);
    host->Start();
    host->RunUntilQuiet();
    renderer->Draw(*host->Scene().canvas, true);
    // A first deal paints the faces it turns up at their size.
    auto deal = [&] {
        Stack* stock = ShareData::currentGame->GetDealStack();
        ASSERT_NE(stock, nullptr);
        const engine::Vec2 p = engine::ScreenRectOf(*stock).Center();
        host->Pointer().Press(p);
        host->Pointer().Release(p);
    };
    deal();
    for (int f = 0; f < 120; ++f) {
        host->Frame();
        renderer->Draw(*host->Scene().canvas);
    }
    const int before = renderer->Stats().spriteTextures;
    deal();
    int turningFrames = 0;
    for (int f = 0; f < 120; ++f) {
        host->Frame();
        if (renderer->Draw(*host->Scene().canvas)) ++turningFrames;
    }
    ASSERT_GT(turningFrames, 20) << "the deal and the turns take many frames";
    // A few signs new to the table at most, whatever the number of frames of the
    // turn (painting every width took some 45 pictures for this deal).
    EXPECT_LE(renderer->Stats().spriteTextures - before, 12);
}

}  // namespace
