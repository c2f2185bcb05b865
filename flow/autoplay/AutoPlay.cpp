#include "flow/autoplay/AutoPlay.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "flow/AppPaths.h"
#include "flow/GameLogic.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

using engine::WaitSeconds;

namespace {
std::string& Folder() {
    static std::string f;
    return f;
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
    switch (difficulty) {
        case 1: return pathLv1;
        case 2: return pathLv2;
        case 10: return pathLv10;
        case 11: return pathLv11;
        default: return {};
    }
}

std::vector<LevelOriginal> AutoPlay::GetLevelFromFile(const std::string& path) {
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
    if (GameLogic* logic = GameLogic::Current()) logic->ReplayGame();
    co_await WaitSeconds{1.5};
    Game* game = ShareData::currentGame;
    if (!game) {
        isRunning = false;
        co_return;
    }
    game->isAutoPlay = true;
    int counter = 0;
    for (const MoveRecord& r : records) {
        engine::Log::Debug("[Auto Play] step: ", counter, " record: ", r.ToString());
        ++counter;
        if (r.type == MoveRecord::MoveCard) {
            Stack* from = r.fromStackId >= 0 && r.fromStackId < static_cast<int>(ShareData::stacks.size())
                              ? ShareData::stacks[r.fromStackId]
                              : nullptr;
            Stack* to = r.toStackId >= 0 && r.toStackId < static_cast<int>(ShareData::stacks.size())
                            ? ShareData::stacks[r.toStackId]
                            : nullptr;
            Card* card = from ? from->GetCard(r.fromStackIndex) : nullptr;
            if (!card || !to || !ShareData::movingCards) {
                engine::Log::Error("[Auto Play] move does not fit the table: ", r.ToString());
                continue;
            }
            ShareData::movingCards->Reset();
            ShareData::movingCards->Add(card);
            ShareData::movingCards->MoveToDestination(to, true);
            ShareData::movingCards->Reset();
        } else {
            game->OnMainStackTouch();
        }
        co_await WaitSeconds{0.3};
        game->TestAfterMove();
        co_await WaitSeconds{0.5};
        if (ShareData::gameScore) ShareData::gameScore->AddStep();
    }
    co_await WaitSeconds{0.3};
    isRunning = false;
    game->isAutoPlay = false;
}
