// Cost of the table's hot paths: a whole opening deal on the virtual clock,
// one recorded move with its re-spacing and after-move test, and undo.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/GameLogicState.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Spider.h"
#include "rules/Stack.h"
#include "rules/TableSetup.h"

namespace {

struct Table {
    std::unique_ptr<engine::Canvas> canvas;
    Spider* game = nullptr;

    Table() {
        ShareData::ResetAll();
        EventManager::ResetInstance();
        engine::Engine::Reset();
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        engine::PlayerPrefs::UseMemory();
        engine::Device::SetScreenSize(720, 1280);
        PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, 2);
        canvas = std::make_unique<engine::Canvas>();
        canvas->SetScreenSize(720, 1280);
        ShareData::SetGameTableSize(1, {});
        engine::Node* table = canvas->CreateChild<engine::Node>("GameCardTable");
        engine::Node* drag = canvas->CreateChild<engine::Node>("GameMoveCardParent");
        game = static_cast<Spider*>(InstallTable(std::make_unique<Spider>(), table, drag, false));
        EventManager::Instance().AddListener(MsgType::Game_Card_Move, [this](const Message&) { game->TestAfterMove(); });
    }
    ~Table() {
        ShareData::ResetAll();
        canvas.reset();
        EventManager::ResetInstance();
        engine::Engine::Reset();
    }
    void FillDeal() {
        Stack* deal = game->GetDealStack();
        for (Stack* s : ShareData::stacks) s->Reset();
        for (int k = 0; k < Spider::CARD_COUNT; ++k) {
            Card* c = ShareData::cards[(k * 37) % Spider::CARD_COUNT];
            c->stack = nullptr;
            deal->AddCard(c);
            c->SetActive(true);
        }
    }
    // Empties piles 8 and 9 and puts one card on pile 8, so it can shuttle
    // between them while the rest of the dealt table stays.
    void FreeShuttlePiles() {
        for (int id : {8, 9}) {
            Stack* s = ShareData::stacks[id];
            while (!s->IsEmpty())
                ShareData::MoveToStack(s->GetTopCard(), ShareData::stacks[18], ShareData::OPTION_NO_RECORD, false);
        }
        ShareData::MoveToStack(ShareData::stacks[0]->GetTopCard(), ShareData::stacks[8], ShareData::OPTION_NO_RECORD,
                               false);
    }
    void RunDeal() {
        game->DealNewGame();
        auto& e = engine::Engine::Current();
        while (game->isAutoPlay) e.Frame(e.NextStandardDelta());
    }
};

// All frames of one opening deal, virtual clock.
void BM_OpeningDeal(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        state.PauseTiming();
        t.FillDeal();
        state.ResumeTiming();
        t.RunDeal();
    }
    state.SetLabel("per deal");
}
BENCHMARK(BM_OpeningDeal)->Unit(benchmark::kMicrosecond);

// One recorded, scored move between tableau piles with re-spacing of the
// whole table and the after-move test, on a dealt table.
void BM_MoveWithAfterMoveTest(benchmark::State& state) {
    Table t;
    t.FillDeal();
    t.RunDeal();
    t.FreeShuttlePiles();
    Stack* a = ShareData::stacks[8];
    Stack* b = ShareData::stacks[9];
    long moves = 0;
    for (auto _ : state) {
        Stack* from = a->IsEmpty() ? b : a;
        Stack* to = from == a ? b : a;
        ShareData::MoveToStack(from->GetTopCard(), to, false);
        ++moves;
        if (ShareData::recordList->Count() > 5000) {
            state.PauseTiming();
            ShareData::recordList->Reset();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(moves);
    state.SetLabel("per move");
}
BENCHMARK(BM_MoveWithAfterMoveTest)->Unit(benchmark::kMicrosecond);

// A long series of moves, then undo of every one of them.
void BM_MovesThenUndoAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Table t;
    t.FillDeal();
    t.RunDeal();
    t.FreeShuttlePiles();
    auto& e = engine::Engine::Current();
    for (auto _ : state) {
        Stack* a = ShareData::stacks[8];
        Stack* b = ShareData::stacks[9];
        for (int i = 0; i < n; ++i) {
            Stack* from = a->IsEmpty() ? b : a;
            ShareData::MoveToStack(from->GetTopCard(), from == a ? b : a, false);
        }
        while (ShareData::recordList->Undo()) {
        }
        // Let the undo animations land so the next round starts quiet.
        for (int f = 0; f < 30; ++f) e.Frame(e.NextStandardDelta());
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
    state.SetLabel("per move or undo, with animation frames");
}
BENCHMARK(BM_MovesThenUndoAll)->Arg(1000)->Unit(benchmark::kMillisecond);

// Undo of one entry of n cards in n groups, each group one card going back
// to the other of two piles: the cost must grow in step with n.
void BM_UndoOfOneLargeEntry(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Table t;
    t.FillDeal();
    t.RunDeal();
    t.FreeShuttlePiles();
    RecordList& list = *ShareData::recordList;
    Card* card = ShareData::stacks[8]->GetTopCard();
    for (auto _ : state) {
        state.PauseTiming();
        list.Reset();
        RecordList::Record r;
        for (int i = 0; i < n; ++i) {
            r.cardList.push_back(card);
            r.originsStackList.push_back(ShareData::stacks[8 + i % 2]);
            r.moveOrder.push_back(i);  // newest group last: the entry has to be reordered
        }
        r.callback = [&list] { list.HandleAfterUndo(); };
        list.records.push_back(std::move(r));
        state.ResumeTiming();
        list.Undo();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("per card of the entry");
}
BENCHMARK(BM_UndoOfOneLargeEntry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
