// A whole application without a window: fresh process-wide state, the
// scene, the controller's start-up on the virtual clock, and helpers to
// press on cards the way a finger would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sqlite3.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Device.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "flow/GameManager.h"
#include "flow/level/LevelManager.h"
#include "flow/table/GameController.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "services/AdConfig.h"
#include "support/Arrange.h"
#include "support/ResetWorld.h"
#include "present/core/UIManager.h"

namespace testing_support {

// Captures error lines while alive.
struct ErrorLog {
    std::vector<std::string> lines;
    ErrorLog() {
        // The sink keeps a pointer to this object, so it must be removed before the object goes;
        // the destructor does that.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) lines.push_back(text);
        });
    }
    ~ErrorLog() { engine::Log::SetSink({}); }
};

// Writes a level database with the library's table statement.
inline void WriteLevelDb(const std::string& path, int difficulty, const std::vector<std::pair<int, std::string>>& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string table = "Level_" + std::to_string(difficulty);
    std::string create = "CREATE TABLE \"" + table +
                         "\" (\"Id\" INTEGER PRIMARY KEY, \"Code\" INTEGER NOT NULL, \"Step\" INTEGER NOT NULL, "
                         "\"Cards\" varchar(305) NOT NULL, \"Active\" INTEGER NOT NULL DEFAULT 1)";
    sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Id is left out, so SQLite numbers the rows itself, from 1 in a new table and in the order
    // given. Every row is active and has 100 steps.
    std::string insert = "INSERT INTO " + table + " (Code, Cards, Active, Step) VALUES (?, ?, 1, 100)";
    sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr);
    for (auto& [code, cards] : rows) {
        sqlite3_bind_int(st, 1, code);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
        sqlite3_bind_text(st, 2, cards.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        // A statement that has been stepped must be reset before new values can be bound for the
        // next row.
        sqlite3_reset(st);
    }
    // The statement goes first, because sqlite3_close refuses to close a database that still has
    // one open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A deal order "a,b,c" that rotates the identity order by `shift`.
inline std::string RotatedDeal(int n, int shift) {
    std::string s;
    // Five cards shifted by 2 give "2,3,4,0,1". The shift must not be negative, as % would then
    // yield negative ids.
    for (int k = 0; k < n; ++k) s += (k ? "," : "") + std::to_string((k + shift) % n);
    return s;
}

// SetUp prepares a fresh world with fixed seeds and a fixed time, but starts nothing; a test calls
// Launch when its store and level file are ready. The gesture helpers send screen points through
// the pointer and then run frames until the table is at rest, so a test can read the result
// straight after the call.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        ResetWorld();
        // Tests run as parallel processes: the process id keeps their files apart.
        dbPath = ::testing::TempDir() + "/levels-" + std::to_string(::getpid()) + ".db";
        std::remove(dbPath.c_str());
        LevelManager::SetDatabasePath(dbPath);
        LevelManager::SetRandomSeed(7);
        GameLogic::SetRandomSeed(11);
        engine::DateTime::SetNow(engine::DateTime{2026, 12, 23, 10, 0, 0});
    }
    // The clock and the log level belong to the process, so they are put back for the next test
    // that runs in it.
    void TearDown() override {
        ResetWorld();
        std::remove(dbPath.c_str());
        engine::DateTime::SetNow(std::nullopt);
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }
    // The qualified name is needed: a plain ResetWorld() here would call this method again without
    // end.
    static void ResetWorld() { testing_support::ResetWorld(); }

    // Start-up of the app on the current store (a later start-up reuses it).
    void Launch(int width = 720, int height = 1280) {
        // Restarts the game but keeps the store, so a second Launch in one test acts like opening
        // the app again.
        testing_support::RestartWorld();
        engine::Device::SetScreenSize(width, height);
        scene = std::make_unique<GameScene>(GameScene::Build(width, height));
        gm = GameManager::Create(*scene);
        // Each launch creates a new controller, so the pointer has to be connected again.
        pointer.SetHandler(gm->gameController());
        gm->Start();
        Quiet();
    }
    // Frames until nothing moves and no routine is pending.
    void Quiet(double seconds = 20) {
        auto& e = engine::Engine::Current();
        // The limit is counted on the engine's clock, not in real time. When it is reached, the
        // method returns without failing the test.
        engine::Micros end = e.Now() + engine::SecondsToMicros(seconds);
        while (e.Now() < end) {
            bool moving = false;
            for (Card* c : ShareData::cards) moving |= (c && !c->IsIdel());
            // Cards at rest are not enough: a waiting routine or a running tween can still change
            // the table, and auto-play may be between two moves. A table already at rest returns
            // before any frame is run.
            if (!moving && e.scheduler.Count() == 0 && e.tweens.ActiveCount() == 0 &&
                !(ShareData::currentGame && ShareData::currentGame->isAutoPlay))
                return;
            e.RunFrames(1);
        }
    }
    void Post(const char* msg) {
        EventManager::Instance().PostMessage(msg);
        Quiet();
    }
    // A press and release on the uncovered strip of card `index` of `pile`.
    void Tap(int pile, int index) {
        Stack* s = ShareData::stacks[pile];
        engine::Rect r = engine::ScreenRectOf(*s->cardList[index]);
        engine::Vec2 p = r.Center();
        if (index + 1 < s->GetSize()) {
            engine::Rect above = engine::ScreenRectOf(*s->cardList[index + 1]);
            // Halfway between the upper edges of this card and the next one, where the card is not
            // covered: with edges at 500 and 460 the press lands at 480.
            p.y = (r.y + r.height + above.y + above.height) * 0.5f;
        }
        pointer.Press(p);
        pointer.Release(p);
        Quiet();
    }
    // Press on card `index` of `pile`, drag until the held card's centre lies on
    // `target` (screen pixels), release.
    void DragTo(int pile, int index, engine::Vec2 target) {
        Stack* s = ShareData::stacks[pile];
        engine::Rect r = engine::ScreenRectOf(*s->cardList[index]);
        engine::Vec2 start = r.Center();
        if (index + 1 < s->GetSize()) {
            engine::Rect above = engine::ScreenRectOf(*s->cardList[index + 1]);
            start.y = (r.y + r.height + above.y + above.height) * 0.5f;
        }
        // Shifts the press point by the distance the card's centre has to travel, so the grip
        // keeps its offset. With the centre at 400, the press at 480 and the target at 700, the
        // release is at 780 and the centre ends on 700.
        engine::Vec2 end = start + (target - r.Center());
        pointer.Press(start);
        // Moves in quarters with a frame after each, so the game sees a drag under way and not one
        // jump.
        for (int k = 1; k <= 4; ++k) {
            pointer.Move(start + (end - start) * (k / 4.0f));
            engine::Engine::Current().RunFrames(1);
        }
        pointer.Release(end);
        Quiet();
    }
    engine::Vec2 PileCentre(int pile) {
        Stack* s = ShareData::stacks[pile];
        // An empty pile has no top card to measure, so its own place on the table is used.
        return s->IsEmpty() ? engine::ScreenRectOf(*s).Center() : engine::ScreenRectOf(*s->GetTopCard()).Center();
    }
    void TapStock() {
        // Aims at the place of the last listed stock pile, not at a card. It needs a current game
        // with at least one stock pile.
        engine::Vec2 p = engine::ScreenRectOf(*ShareData::stacks[ShareData::currentGame->GetMainStackIDs().back()]).Center();
        pointer.Press(p);
        pointer.Release(p);
        Quiet();
    }
    // Taps the first movable top card that has somewhere to go; false when none moved.
    bool PlayAnyMove() {
        Game* g = ShareData::currentGame;
        for (int j = 0; j <= g->GetLastTableauId(); ++j) {
            Stack* s = ShareData::stacks[j];
            if (s->IsEmpty()) continue;
            Card* top = s->GetTopCard();
            // This only says that the card has somewhere to go; whether the tap really moved it
            // shows in the step count, and if that is unchanged the search goes on with the next
            // pile.
            if (g->DoubleTapTest(top)) {
                int before = ShareData::gameScore->GetStep();
                Tap(j, s->GetSize() - 1);
                if (ShareData::gameScore->GetStep() != before) return true;
            }
        }
        return false;
    }
    GameLogic& Logic() { return *GameLogic::Current(); }
    // With Faces, gives a snapshot of the table that can be compared before and after an action:
    // the saved content of each pile here, the saved state of each card there.
    std::vector<std::vector<int>> Piles() {
        std::vector<std::vector<int>> out;
        for (Stack* s : ShareData::stacks) out.push_back(s->GetSaveData());
        return out;
    }
    std::vector<int> Faces() {
        std::vector<int> out;
        for (Card* c : ShareData::cards) out.push_back(c->GetSaveState());
        return out;
    }

    std::string dbPath;
    // Destroyed with the fixture object, after TearDown, so the scene still exists while the world
    // is being reset.
    std::unique_ptr<GameScene> scene;
    // Null until Launch has run.
    GameManager* gm = nullptr;
    engine::PointerInput pointer;
};

}  // namespace testing_support
