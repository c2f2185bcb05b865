#include "flow/autoplay/AutoPlay.h"

#include "engine/core/World.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "flow/AppPaths.h"
#include "flow/GameLogic.h"
#include "flow/GameState.h"
#include "flow/autoplay/SolutionCode.h"
#include "player/Difficulty.h"
#include "flow/level/LevelManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

using engine::WaitSeconds;

namespace {
// The host's choice of the solved deals' folder.
struct SolutionFolder {
    static constexpr engine::World::Place kWorldPlace{"the solutions folder", engine::World::Floor::Flow,
                                                      engine::World::Kind::Outside};
    std::string folder;
};
std::string& Folder() { return engine::World::Get<SolutionFolder>().folder; }

// Virtual seconds a playback waits for the table to come to rest.
constexpr double kRestTimeout = 30;

// No deal or run transfer of the variant running, no card moving or turning.
bool AtRest(const Game* game) {
    if (game->RunningRoutines() != 0) return false;
    for (const Card* c : ShareData::cards)
        if (c && !c->IsIdel()) return false;
    return true;
}

// Why the move cannot be played on the table as it is; empty when it can.
// The tests are the ones the player's input applies.
std::string Misfit(Game* game, const MoveRecord& r) {
    const int stackCount = static_cast<int>(ShareData::stacks.size());
    if (r.type == MoveRecord::DealCard) {
        int next = -1;
        const auto& stock = game->GetMainStackIDs();
        for (auto it = stock.rbegin(); it != stock.rend() && next < 0; ++it)
            if (*it >= 0 && *it < stackCount && !ShareData::stacks[*it]->IsEmpty()) next = *it;
        if (next < 0) return "the stock is empty";
        if (next != r.fromStackId) return "the next deal comes from pile " + std::to_string(next);
        return {};
    }
    const int last = game->GetLastTableauId();
    if (r.fromStackId < 0 || r.fromStackId > last || r.toStackId < 0 || r.toStackId > last || r.fromStackId == r.toStackId)
        return "not a move between two tableau piles";
    Card* card = ShareData::stacks[r.fromStackId]->GetCard(r.fromStackIndex);
    if (!card) return "no such card";
    if (!game->AddCardToMovementTest(card)) return "the card cannot be picked up";
    if (!card->Test(ShareData::stacks[r.toStackId])) return "the card cannot go there";
    if (!ShareData::movingCards) return "no moving-cards group";
    return {};
}
}  // namespace

void AutoPlay::SetSolutionFolder(std::string folder) { Folder() = std::move(folder); }
std::string AutoPlay::SolutionFolder() { return Folder().empty() ? AppPaths::AssetsDir() + "/levels/solutions" : Folder(); }

AutoPlay::AutoPlay() {
    std::string f = SolutionFolder();
    pathLv1 = f + "/spider_1.txt";
    pathLv2 = f + "/spider_2.txt";
    pathLv10 = f + "/brisko_1.txt";
    pathLv11 = f + "/brisko_2.txt";
}

AutoPlay::~AutoPlay() {
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.StopOwner(this);
}

std::string AutoPlay::PathFor(int difficulty) const {
    const std::optional<Difficulty> d = DifficultyFromNumber(difficulty);
    if (!d) return {};
    switch (*d) {
        case Difficulty::OneSuit: return pathLv1;
        case Difficulty::TwoSuits: return pathLv2;
        case Difficulty::BriskoOneSuit: return pathLv10;
        case Difficulty::BriskoTwoSuits: return pathLv11;
        default: return {};
    }
}

std::vector<LevelOriginal> AutoPlay::GetLevelFromFile(const std::string& path) {
    // Reading a FIFO or a device would wait for a writer for ever.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Error("AutoPlay: ", path, " is not a regular file");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("AutoPlay: no solution file ", path);
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    std::string error;
    auto levels = ParseLevelOriginals(s.str(), &error);
    if (!levels) {
        engine::Log::Error("AutoPlay: ", path, ": ", error);
        return {};
    }
    return *levels;
}

void AutoPlay::LoadLevel(int difficulty) {
    if (loaded_.count(difficulty)) return;
    std::string path = PathFor(difficulty);
    loaded_[difficulty] = path.empty() ? std::vector<LevelOriginal>{} : GetLevelFromFile(path);
}

std::optional<std::vector<MoveRecord>> AutoPlay::GetMoveRecords(int code, int difficulty) {
    // The compact solutions in the level database come first; the text files
    // serve the difficulties that have none there.
    LevelManager& library = LevelManager::Instance();
    if (library.HasSolutions(difficulty)) {
        if (auto blob = library.GetSolution(difficulty, code)) {
            std::string error;
            auto records = solution_code::Decode(*blob, &error);
            if (!records) {
                engine::Log::Error("[Auto Play] deal ", code, " of difficulty ", difficulty, ": ", error);
                return std::nullopt;
            }
            return records;
        }
    }
    LoadLevel(difficulty);
    for (const LevelOriginal& l : loaded_[difficulty]) {
        if (l.id != code) continue;
        std::vector<MoveRecord> records;
        for (const std::string& m : l.moves) {
            engine::Log::Debug("m:", m);
            auto r = MoveRecord::Parse(m);
            if (r && (r->type == MoveRecord::MoveCard || r->type == MoveRecord::DealCard)) records.push_back(*r);
        }
        return records;
    }
    return std::nullopt;
}

void AutoPlay::Start(int code, int difficulty) {
    if (isRunning) return;
    auto records = GetMoveRecords(code, difficulty);
    if (!records) return;
    engine::Log::Debug("records count: ", records->size());
    AutoStart(std::move(*records));
}

void AutoPlay::AutoStart(std::vector<MoveRecord> records) {
    isRunning = true;
    engine::Engine::Current().StartRoutine(DoAutoAction(std::move(records)), this);
}

engine::Routine AutoPlay::DoAutoAction(std::vector<MoveRecord> records) {
    using engine::Micros;
    auto now = [] { return engine::Engine::Current().Now(); };
    auto after = [&](double seconds) { return now() + engine::SecondsToMicros(seconds); };

    GameLogic* logic = GameLogic::Current();
    if (logic) logic->ReplayGame();
    co_await WaitSeconds{1.5};
    Game* game = ShareData::currentGame;
    // The replay may still be dealing (or waiting on an interstitial): the
    // moves start from the opening layout or not at all.
    for (Micros giveUp = after(kRestTimeout); game && !(AtRest(game) && (!logic || logic->state == GameState::Started));) {
        if (now() > giveUp || ShareData::currentGame != game) {
            engine::Log::Error("[Auto Play] the deal did not start again; playback abandoned");
            game = nullptr;
            break;
        }
        co_await engine::NextFrame{};
    }
    if (!game) {
        isRunning = false;
        co_return;
    }
    // The variant's deals and run transfers clear the flag when they end.
    // Every wait below raises it again at the end of each frame, so no input,
    // undo, hint, new game or replay slips in between two moves.
    auto same = [game] { return ShareData::currentGame == game; };
    game->isAutoPlay = true;
    int counter = 0;
    for (const MoveRecord& r : records) {
        // A move starts only once the deal or run transfer before it has ended.
        for (Micros giveUp = after(kRestTimeout); same() && !AtRest(game) && now() <= giveUp;) {
            game->isAutoPlay = true;
            co_await engine::EndOfFrame{};
        }
        std::string misfit = !same() ? "the table was replaced" : !AtRest(game) ? "the table never came to rest" : Misfit(game, r);
        if (!misfit.empty()) {
            // Playing on would only scramble the table further.
            engine::Log::Error("[Auto Play] step ", counter, " ", r.ToMoveText(), ": ", misfit, "; playback stopped");
            break;
        }
        game->isAutoPlay = true;
        engine::Log::Debug("[Auto Play] step: ", counter, " record: ", r.ToString());
        ++counter;
        if (r.type == MoveRecord::MoveCard) {
            MovingCards* group = ShareData::movingCards;
            group->Reset();
            group->Add(ShareData::stacks[r.fromStackId]->GetCard(r.fromStackIndex));
            group->MoveToDestination(ShareData::stacks[r.toStackId], true);
            group->Reset();
        } else if (int answer = game->OnMainStackTouch(); answer != 1) {
            // -1: the restricted-deal setting refuses a deal onto an empty pile.
            engine::Log::Error("[Auto Play] step ", counter - 1, " ", r.ToMoveText(), ": the stock refused to deal (",
                               answer, "); playback stopped");
            break;
        }
        for (Micros end = after(0.3); same() && now() < end;) {
            game->isAutoPlay = true;
            co_await engine::EndOfFrame{};
        }
        if (!same()) break;
        game->TestAfterMove();
        for (Micros end = after(0.5); same() && now() < end;) {
            game->isAutoPlay = true;
            co_await engine::EndOfFrame{};
        }
        if (ShareData::gameScore) ShareData::gameScore->AddStep();
    }
    // The last run transfer announces the win; the flag stays raised until it has.
    for (Micros giveUp = after(kRestTimeout); same() && !AtRest(game) && now() <= giveUp;) {
        game->isAutoPlay = true;
        co_await engine::EndOfFrame{};
    }
    for (Micros end = after(0.3); same() && now() < end;) {
        game->isAutoPlay = true;
        co_await engine::EndOfFrame{};
    }
    isRunning = false;
    if (same()) game->isAutoPlay = false;
}
