#include "app/window/WindowBench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/common/AppHost.h"
#include "app/common/SceneRenderer.h"
#include "engine/platform/Device.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/scene/Canvas.h"
#include "flow/GameLogic.h"
#include "flow/GameManager.h"
#include "flow/table/GameController.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/MyOrientation.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {

using engine::Vec2;

// Kilobytes; VmHWM is the resident peak, ru_maxrss the same where /proc is missing.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Where a finger takes card `index` of a pile: its uncovered strip, or its
// centre when nothing lies on it. None when the card is covered.
bool GrabPoint(const Stack& s, int index, Vec2& out) {
    if (index < 0 || index >= s.GetSize()) return false;
    engine::Rect r = engine::ScreenRectOf(*s.cardList[index]);
    if (index + 1 == s.GetSize()) {
        out = r.Center();
        return true;
    }
    if (s.spacingDirection != Stack::SpacingDirection::DOWN) return false;
    engine::Rect above = engine::ScreenRectOf(*s.cardList[index + 1]);
    float top = r.y + r.height, aboveTop = above.y + above.height;
    if (top - aboveTop < 1) return false;
    out = {r.x + r.width * 0.5f, (top + aboveTop) * 0.5f};
    return true;
}

Vec2 DropPoint(const Stack& s) {
    return s.IsEmpty() ? engine::ScreenRectOf(s).Center() : engine::ScreenRectOf(*s.GetTopCard()).Center();
}

// Plays by the pointer as a player would: deals from the stock, drags the
// hinted run, taps top cards, and starts a new deal when the stock is out,
// so that something is moving on nearly every frame.
class Session {
public:
    explicit Session(AppHost& host) : host_(host) {}

    // Before each frame.
    void Step() {
        auto& ptr = host_.Pointer();
        if (dragAt_ < kDragFrames) {
            ++dragAt_;
            Vec2 p = from_ + (to_ - from_) * (static_cast<float>(dragAt_) / kDragFrames);
            ptr.Move(p);
            if (dragAt_ == kDragFrames) ptr.Release(p);
            return;
        }
        if (hintAsked_) {
            hintAsked_ = false;
            if (!DragHinted()) TapTopCard();
            return;
        }
        // Between actions the table settles; a table that never does still gets played.
        if (!host_.IsQuiet() && ++waited_ < 90) return;
        waited_ = 0;
        Game* g = ShareData::currentGame;
        GameLogic* logic = GameLogic::Current();
        if (!g || (logic && logic->IsWin()) || !StockLeft()) {
            EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
            return;
        }
        switch (action_++ % 3) {
            case 0: DealStock(); break;
            case 1:
                if (GameManager::HasInstance()) GameManager::Instance().gameController()->TakeHintRecords();
                EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit);
                hintAsked_ = true;  // the hint's records are read after its first frame
                break;
            default: TapTopCard(); break;
        }
    }

private:
    static constexpr int kDragFrames = 24;

    static bool StockLeft() {
        Game* g = ShareData::currentGame;
        if (!g->HasMainStacks()) return false;
        for (int id : g->GetMainStackIDs())
            if (!ShareData::stacks[id]->IsEmpty()) return true;
        return false;
    }

    void Tap(Vec2 p) {
        host_.Pointer().Press(p);
        host_.Pointer().Release(p);
    }

    // The stock is touched on its last filled pile, as a player does.
    void DealStock() {
        const auto& ids = ShareData::currentGame->GetMainStackIDs();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (!ShareData::stacks[*it]->IsEmpty()) return Tap(engine::ScreenRectOf(*ShareData::stacks[*it]).Center());
    }

    // A tap moves the card where it fits, else shakes it: motion either way.
    void TapTopCard() {
        for (int tries = 0; tries < 10; ++tries) {
            Stack* s = ShareData::stacks[static_cast<size_t>(tapPile_++ % 10)];
            Vec2 p;
            if (s && !s->IsEmpty() && GrabPoint(*s, s->GetSize() - 1, p)) return Tap(p);
        }
    }

    bool DragHinted() {
        if (!GameManager::HasInstance()) return false;
        std::vector<HintRecord> records = GameManager::Instance().gameController()->TakeHintRecords();
        auto hint = std::find_if(records.rbegin(), records.rend(),
                                 [](const HintRecord& h) { return h.kind == "user" && !h.cards.empty() && h.to >= 0; });
        if (hint == records.rend() || hint->to >= static_cast<int>(ShareData::stacks.size())) return false;
        for (Stack* s : ShareData::stacks)
            for (int i = 0; s && i < s->GetSize(); ++i)
                if (s->cardList[i]->Id == hint->cards.front()) {
                    Vec2 start;
                    if (!GrabPoint(*s, i, start)) return false;
                    Vec2 centre = engine::ScreenRectOf(*s->cardList[i]).Center();
                    from_ = start;
                    to_ = start + (DropPoint(*ShareData::stacks[hint->to]) - centre);
                    host_.Pointer().Press(from_);
                    dragAt_ = 0;
                    return true;
                }
        return false;
    }

    AppHost& host_;
    int action_ = 0, tapPile_ = 0, waited_ = 0;
    int dragAt_ = kDragFrames;
    bool hintAsked_ = false;
    Vec2 from_, to_;
};

// Milliseconds per frame, in all and by part.
struct FrameClock {
    std::vector<double> total, game, draw, present;

    static void Print(const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        double median = ms[ms.size() / 2], p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        std::printf("  %-8s median %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, median, p99, ms.back());
    }
    void Report(const char* what) const {
        if (total.empty()) return;
        std::printf("%s: %zu frames\n", what, total.size());
        Print("frame", total);
        Print("game", game);
        Print("draw", draw);
        Print("present", present);
    }
};

// One frame with a full redraw, timed from its start to the end of presenting.
// False when the window was closed.
bool TimedFrame(AppHost& host, engine::sdl::SdlWindow& window, FrameClock& clock, Session* session, bool onlyChanged) {
    auto ms = [](std::int64_t from, std::int64_t to) { return static_cast<double>(to - from) / 1000.0; };
    std::int64_t start = engine::sdl::SdlWindow::NowMicros();
    engine::sdl::WindowEvent e;
    while (window.Poll(e))
        if (e.type == engine::sdl::WindowEvent::Type::Quit) return false;
    if (session) session->Step();
    // A fixed step: the same session on every run, however long a frame takes.
    host.Frame();
    std::int64_t played = engine::sdl::SdlWindow::NowMicros();
    const bool drew = window.Renderer().Draw(*host.Scene().canvas, !onlyChanged);
    std::int64_t drawn = engine::sdl::SdlWindow::NowMicros();
    if (drew) window.Renderer().Present();
    std::int64_t end = engine::sdl::SdlWindow::NowMicros();
    clock.total.push_back(ms(start, end));
    clock.game.push_back(ms(start, played));
    clock.draw.push_back(ms(played, drawn));
    clock.present.push_back(ms(drawn, end));
    return true;
}

}  // namespace

void PrepareWindowBench(int width, int height) {
    // On start the game turns the device to its orientation setting; it is
    // set to the window's shape so that the window keeps the size asked for.
    SettingManager::Instance().SetScreenOrientation(width > height ? MyOrientation::Landscape : MyOrientation::Portrait);
}

int RunWindowBench(AppHost& host, engine::sdl::SdlWindow& window, const WindowBenchOptions& options) {
    engine::sdl::SdlRenderer& renderer = window.Renderer();
    std::printf("window %dx%d, renderer %s\n", window.Width(), window.Height(), renderer.BackendName().c_str());
    // Start-up's own frames (the opening deal) are not part of either figure.
    host.RunUntilQuiet();
    renderer.Draw(*host.Scene().canvas, true);
    renderer.Present();

    if (options.frames > 0) {
        Session session(host);
        FrameClock clock;
        for (int i = 0; i < options.frames; ++i)
            if (!TimedFrame(host, window, clock, &session, options.onlyChanged)) return 1;
        clock.Report(options.onlyChanged ? "session, repainting what changed" : "session, every frame repainted");
        std::printf("peak memory after the session: %.1f MB\n", PeakKb() / 1024.0);
    }
    if (options.wholeGame) {
        if (!engine::Device::IsDeveloperEditor()) {
            std::fprintf(stderr, "spider: --bench-game needs --developer\n");
            return 2;
        }
        // Spider with one suit: the full 104-card table, with stored solutions.
        SettingManager::Instance().SetGameSelected(2);
        EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
        host.RunUntilQuiet();
        EventManager::Instance().PostMessage(MsgType::Game_AutoPlay);
        FrameClock clock;
        GameLogic* logic = nullptr;
        // A playback takes about a second a move; an hour of frames is a playback that never ends.
        for (int i = 0; i < 60 * 3600; ++i) {
            if (!TimedFrame(host, window, clock, nullptr, options.onlyChanged)) return 1;
            logic = GameLogic::Current();
            if (logic && logic->IsWin() && host.IsQuiet()) break;
        }
        bool won = logic && logic->IsWin();
        std::printf("whole game (level %d): %s after %zu frames (%.0f s of play)\n", logic ? logic->levelCode : 0,
                    won ? "won" : "NOT won", clock.total.size(), clock.total.size() / 60.0);
        clock.Report("whole game");
        std::printf("peak memory after a whole game: %.1f MB\n", PeakKb() / 1024.0);
        if (!won) return 1;
    }
    std::fflush(stdout);
    return 0;
}

IdleBench::IdleBench(double seconds, std::int64_t nowMicros) : seconds_(seconds), start_(nowMicros) {}

bool IdleBench::Frame(bool drew, std::int64_t nowMicros) {
    if (seconds_ <= 0) return false;
    if (!measureFrom_) {
        if (nowMicros - start_ < static_cast<std::int64_t>(kSettleSeconds * 1e6)) return false;
        measureFrom_ = nowMicros;
        cpuAtStart_ = CpuSeconds();
        return false;
    }
    ++rounds_;
    if (drew) ++drawn_;
    end_ = nowMicros;
    return nowMicros - measureFrom_ >= static_cast<std::int64_t>(seconds_ * 1e6);
}

int IdleBench::Report(engine::sdl::SdlWindow& window) const {
    const double span = (end_ - measureFrom_) / 1e6;
    if (span <= 0) return 1;
    const double cpu = CpuSeconds() - cpuAtStart_;
    std::printf("idle window %dx%d, renderer %s, state %d\n", window.Width(), window.Height(),
                window.Renderer().BackendName().c_str(), GameLogic::Current() ? static_cast<int>(GameLogic::Current()->state) : -1);
    std::printf("  %.1f s left alone: processor %.3f s (%.2f%% of a core), %ld rounds of the loop, %ld frames drawn\n", span,
                cpu, 100 * cpu / span, rounds_, drawn_);
    std::printf("  peak memory: %.1f MB (%.1f MB of it kept ahead for the screens: pictures painted, packed, and blocks made)\n", PeakKb() / 1024.0,
                scene_render::Warmup().HeldBytes() / 1048576.0);
    std::printf("  the screens' texts made ahead: %s\n", scene_render::TextsAheadLeft() ? "some left" : "all");
    std::fflush(stdout);
    return 0;
}
