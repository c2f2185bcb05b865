// The solver behind the table, measured in the game itself (not a Google
// Benchmark: it prints its figures):
//  1. frames while the worker searches: the game's frame and its drawing in
//     the headless software renderer at 1920x1080, four suits, while the
//     winnable watch decides after each move (a player who waits for the
//     mark, and one who moves every quarter second, cancelling searches);
//  2. the time from a move to the verdict, median and 95th percentile for
//     each mode, on 50 positions of real games: library deals played along
//     their stored winning lines, one in five then led off the line by
//     random legal moves;
//  3. the memory the worker keeps once a verdict is in (resident set after
//     each of a few long four-suit searches), beside a solver that keeps its
//     tables between searches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "app/common/AppHost.h"
#include "app/common/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "flow/GameManager.h"
#include "flow/autoplay/AutoPlay.h"
#include "flow/level/LevelManager.h"
#include "flow/solver/TablePosition.h"
#include "flow/solver/WinnableWatch.h"
#include "flow/table/GameController.h"
#include "player/EventManager.h"
#include "player/GameSelected.h"
#include "player/MsgType.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/MovingCards.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "solver/Solver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Resident and peak resident set of this process, in MB.
double StatusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0;
}

Stack* S(int id) { return ShareData::stacks[static_cast<std::size_t>(id)]; }

// Plays one move of a line through the rules, as the solution playback does.
bool Play(const MoveRecord& r) {
    Game* game = ShareData::currentGame;
    if (r.type == MoveRecord::DealCard) return game->OnMainStackTouch() == 1;
    Card* card = S(r.fromStackId)->GetCard(r.fromStackIndex);
    if (!card || !game->AddCardToMovementTest(card) || !card->Test(S(r.toStackId))) return false;
    ShareData::movingCards->Reset();
    ShareData::movingCards->Add(card);
    ShareData::movingCards->MoveToDestination(S(r.toStackId), true);
    ShareData::movingCards->Reset();
    return true;
}

// Every run move the rules allow between tableau piles.
std::vector<MoveRecord> LegalMoves() {
    std::vector<MoveRecord> out;
    Game* game = ShareData::currentGame;
    for (int f = 0; f <= game->GetLastTableauId(); ++f) {
        Stack* from = S(f);
        for (int i = from->GetSize() - 1; i >= 0; --i) {
            Card* card = from->GetCard(i);
            if (!card->IsUp() || !game->AddCardToMovementTest(card)) break;
            for (int t = 0; t <= game->GetLastTableauId(); ++t) {
                if (t != f && card->Test(S(t))) out.push_back({MoveRecord::MoveCard, f, i, t});
            }
        }
    }
    return out;
}

class Bench {
public:
    Bench(int width, int height) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        dir_ = std::filesystem::temp_directory_path() / ("spider-solver-game-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        AppOptions o;
        o.dataDir = dir_.string();
        o.screenWidth = width;
        o.screenHeight = height;
        host_ = std::make_unique<AppHost>(o);
        engine::PlayerPrefs::SetInt("Setting_Orientation", width > height ? 1 : 0);
        LevelManager::SetRandomSeed(2024);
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

    // A new library deal of `mode` and its stored winning line.
    std::vector<MoveRecord> NewGame(int mode) {
        SettingManager::Instance().SetGameSelected(mode);
        EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
        host_->RunUntilQuiet();
        GameLogic* logic = GameLogic::Current();
        auto line = autoPlay_.GetMoveRecords(logic->levelCode, logic->diffculty);
        return line ? *line : std::vector<MoveRecord>{};
    }

    WinnableWatch& Watch() { return GameManager::Instance().gameController()->Winnable(); }

    // One frame of the game and its drawing; its cost in ms. A frame over
    // 8 ms whose own processor time is not is counted apart: the system gave
    // the core to something else meanwhile.
    double DrawnFrame() {
        const auto a = Clock::now();
        const double cpuBefore = ThreadCpuMs();
        host_->Frame();
        renderer_->Draw(*host_->Scene().canvas);
        const double ms = Ms(Clock::now() - a);
        if (ms > 8.0 && ThreadCpuMs() - cpuBefore <= 8.0) ++preempted_;
        return ms;
    }
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }

    // Frames while the worker searches, four suits at the bench's screen;
    // the same games with the mark off (no search) as the baseline.
    void FramesWhileSearching() {
        std::printf("frames while the worker searches (four suits, %dx%d, software renderer; game and drawing):\n",
                    renderer_->OutputWidth(), renderer_->OutputHeight());
        auto print = [this](const char* who, const std::vector<double>& ms, long preempted) {
            const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 8.0; });
            std::printf("  %-40s %6zu frames  median %6.3f ms  p99 %6.3f ms  max %6.3f ms  over 8 ms: %ld"
                        " (%ld of them with under 8 ms of the frame thread's own processor time)\n",
                        who, ms.size(), Quantile(ms, 0.5), Quantile(ms, 0.99),
                        ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), static_cast<long>(over), preempted);
        };
        for (const bool markOn : {true, false}) {
            GameManager::Instance().gameController()->SetWinnableOn(markOn);
            LevelManager::SetRandomSeed(2024);  // the same deals both times
            std::vector<double> waiting, hurried;
            long preemptedWaiting = 0, preemptedHurried = 0;
            for (int game = 0; game < 3; ++game) {
                const auto line = NewGame(static_cast<int>(GameSelected::Master));
                // The player who waits for the mark after each move (a second without it).
                for (std::size_t k = 0; k < std::min<std::size_t>(line.size(), 30); ++k) {
                    if (!Play(line[k])) break;
                    for (int f = 0; f < 600; ++f) {
                        const bool searching = Watch().Searching() || Watch().Current() == WinnableWatch::Verdict::Pending;
                        const long before = preempted_;
                        const double ms = DrawnFrame();
                        if (searching || !markOn) {
                            waiting.push_back(ms);
                            preemptedWaiting += preempted_ - before;
                        }
                        if (markOn ? (!searching && f > 40) : f >= 60) break;
                    }
                }
                // The player who moves every quarter second, whatever the mark says.
                for (std::size_t k = 30; k < std::min<std::size_t>(line.size(), 90); ++k) {
                    if (!Play(line[k])) break;
                    for (int f = 0; f < 15; ++f) {
                        const bool searching = Watch().Searching();
                        const long before = preempted_;
                        const double ms = DrawnFrame();
                        if (searching || !markOn) {
                            hurried.push_back(ms);
                            preemptedHurried += preempted_ - before;
                        }
                    }
                }
            }
            print(markOn ? "searching, a player waiting for verdicts" : "mark off (no search), the same moves", waiting,
                  preemptedWaiting);
            print(markOn ? "searching, a move every 15 frames" : "mark off, a move every 15 frames", hurried,
                  preemptedHurried);
        }
        GameManager::Instance().gameController()->SetWinnableOn(true);
    }

    // From the table at rest after a move to the worker's verdict.
    void MoveToVerdict(int positions) {
        std::printf("time from a move to the verdict (%d positions per mode, the game's budgets):\n", positions);
        std::mt19937_64 rng(7);
        for (int mode = 1; mode <= 5; ++mode) {
            std::vector<double> ms;
            int winnable = 0, lost = 0, open = 0;
            while (static_cast<int>(ms.size()) < positions) {
                const auto line = NewGame(mode);
                if (line.empty()) break;
                // Five cuts along each line; the last of them is led off the line.
                std::size_t played = 0;
                for (int cut = 0; cut < 5 && static_cast<int>(ms.size()) < positions; ++cut) {
                    const std::size_t until = line.size() * static_cast<std::size_t>(cut + 1) / 7;
                    bool ok = true;
                    for (; played < until && ok; ++played) ok = Play(line[played]) && host_->RunUntilQuiet();
                    if (!ok) break;
                    if (cut == 4) {
                        for (int r = 0; r < 3; ++r) {
                            auto moves = LegalMoves();
                            if (moves.empty()) break;
                            Play(moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)]);
                            host_->RunUntilQuiet();
                        }
                    }
                    // The table is at rest: the next frame hands it to the worker.
                    const auto a = Clock::now();
                    GameManager::Instance().gameController()->PollWinnable();
                    if (Watch().Current() != WinnableWatch::Verdict::Pending) continue;  // not a new table
                    Watch().WaitForVerdict();
                    ms.push_back(Ms(Clock::now() - a));
                    switch (Watch().Current()) {
                        case WinnableWatch::Verdict::Winnable: ++winnable; break;
                        case WinnableWatch::Verdict::Lost: ++lost; break;
                        default: ++open; break;
                    }
                }
            }
            const int difficulty = DifficultyOfMode(static_cast<GameSelected>(mode));
            std::printf("  mode %d (difficulty %2d): median %7.1f ms  p95 %7.1f ms  max %7.1f ms  "
                        "(winnable %d, lost %d, undecided %d)\n",
                        mode, difficulty, Quantile(ms, 0.5), Quantile(ms, 0.95),
                        ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), winnable, lost, open);
        }
    }

    // A four-suit table with the whole stock dealt at once: mostly neither
    // won nor proved lost within any budget, so a search spends all of it.
    void HardFourSuitTable() {
        NewGame(static_cast<int>(GameSelected::Master));
        while (ShareData::currentGame->OnMainStackTouch() == 1) host_->RunUntilQuiet();
    }

    // Resident memory once each verdict is in, after long four-suit searches.
    void MemoryAfterVerdicts(std::uint64_t budget) {
        std::printf("memory once a verdict is in (four suits, the whole stock dealt, searches of %llu positions):\n",
                    static_cast<unsigned long long>(budget));
        GameManager::Instance().gameController()->SetWinnableOn(false);  // only the watches below search
        std::printf("  before any search:                 resident %7.1f MB\n", StatusMb("VmRSS:"));
        {
            WinnableWatch watch(WinnableWatch::Budget{budget, 1});
            for (int round = 0; round < 3; ++round) {
                HardFourSuitTable();
                watch.Poll();
                watch.WaitForVerdict();
                std::printf("  the worker, after verdict %d:       resident %7.1f MB  (peak so far %7.1f MB)\n",
                            round + 1, StatusMb("VmRSS:"), StatusMb("VmHWM:"));
            }
        }
        // For comparison: one solver kept across searches, as the worker once did.
        solver::Solver kept;
        solver::SolveOptions options;
        options.maxExpanded = budget;
        options.shorten = false;
        for (int round = 0; round < 3; ++round) {
            HardFourSuitTable();
            if (auto p = PositionOfTable()) kept.Solve(*p, options);
            std::printf("  a solver kept, after search %d:     resident %7.1f MB  (peak so far %7.1f MB)\n",
                        round + 1, StatusMb("VmRSS:"), StatusMb("VmHWM:"));
        }
        GameManager::Instance().gameController()->SetWinnableOn(true);
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<AppHost> host_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    AutoPlay autoPlay_;
    long preempted_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int positions = 50;
    std::uint64_t memoryBudget = 4000000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--positions") positions = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--memory-positions") memoryBudget = std::max<long long>(1, std::atoll(argv[i + 1]));
    }
    Bench bench(1920, 1080);
    bench.FramesWhileSearching();
    bench.MoveToVerdict(positions);
    bench.MemoryAfterVerdicts(memoryBudget);
    return 0;
}
