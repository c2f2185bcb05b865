// The winnable watch on a live table: verdicts after moves, a proved loss,
// and the worker stopped in the middle of a search.
#include <gtest/gtest.h>

#include <chrono>

#include "flow/solver/TablePosition.h"
#include "flow/solver/WinnableWatch.h"
#include "support/TableFixture.h"

using namespace testing_support;

namespace {

using Verdict = WinnableWatch::Verdict;
constexpr std::uint64_t SEED = 2024;

class WinnableWatchTest : public TableTest {
protected:
    void Start(int difficulty, std::uint64_t index) {
        if (rules::IsBriskoDifficulty(difficulty)) {
            game = Install<Brisko>(difficulty);
        } else {
            game = Install<Spider>(difficulty);
        }
        EventManager::Instance().AddListener(MsgType::Game_Card_Move, [this](const Message&) { game->TestAfterMove(); });
        FillDealPile(solver::SeededDeal(solver::VariantFor(difficulty), SEED, index));
        game->DealNewGame();
        RunUntilQuiet();
    }

    // Plays a move of a solver line through the rules.
    void Play(const solver::Move& m) {
        const MoveRecord r = RecordOfMove(m);
        if (r.type == MoveRecord::DealCard) {
            ASSERT_EQ(game->OnMainStackTouch(), 1);
        } else {
            Card* card = S(r.fromStackId)->GetCard(r.fromStackIndex);
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(game->AddCardToMovementTest(card));
            ASSERT_TRUE(card->Test(S(r.toStackId)));
            ShareData::movingCards->Reset();
            ShareData::movingCards->Add(card);
            ShareData::movingCards->MoveToDestination(S(r.toStackId), true);
            ShareData::movingCards->Reset();
        }
        RunUntilQuiet();
    }

    static void WaitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }

    Game* game = nullptr;
};

TEST_F(WinnableWatchTest, EveryMoveGetsAVerdictOnTheNewTable) {
    Start(2, 4);
    WinnableWatch watch(WinnableWatch::Budget{400000, 100000});
    EXPECT_EQ(watch.Current(), Verdict::None);
    for (int move = 0; move < 6; ++move) {
        watch.Poll();
        ASSERT_TRUE(watch.WaitForVerdict(std::chrono::seconds(30)));
        ASSERT_EQ(watch.Current(), Verdict::Winnable) << "after move " << move;
        const auto line = watch.Line();
        ASSERT_FALSE(line.empty());
        // The line starts from the table as it lies now.
        Play(line.front());
    }
    // Polling an unchanged table starts nothing new.
    watch.Poll();
    ASSERT_TRUE(watch.WaitForVerdict(std::chrono::seconds(30)));
    const auto before = watch.Line();
    watch.Poll();
    EXPECT_EQ(watch.Current(), Verdict::Winnable);
    EXPECT_EQ(watch.Line(), before);
    // The rest of the line the watch knows wins the game.
    for (const auto& m : before) Play(m);
    EXPECT_TRUE(game->WinTest());
}

TEST_F(WinnableWatchTest, ALostTableIsReportedLost) {
    Start(11, 42);  // proved lost by the exhaustive search
    WinnableWatch watch(WinnableWatch::Budget{100000, 20000000});
    watch.Poll();
    ASSERT_TRUE(watch.WaitForVerdict(std::chrono::seconds(60)));
    EXPECT_EQ(watch.Current(), Verdict::Lost);
    EXPECT_TRUE(watch.Line().empty());
}

TEST_F(WinnableWatchTest, ANewTableCancelsTheSearchAndClosingStopsTheWorker) {
    Start(11, 42);
    // Budgets far beyond the test: only cancellation ends these searches.
    auto watch = std::make_unique<WinnableWatch>(WinnableWatch::Budget{500000000, 500000000});
    watch->Poll();
    WaitUntil([&] { return watch->Searching(); });
    ASSERT_TRUE(watch->Searching());
    // A stock deal changes the table: the old search gives way to the new one.
    ASSERT_EQ(game->OnMainStackTouch(), 1);
    RunUntilQuiet();
    watch->Poll();
    EXPECT_EQ(watch->Current(), Verdict::Pending);
    WaitUntil([&] { return watch->Searching(); });
    // The game closes mid-search.
    const auto t0 = std::chrono::steady_clock::now();
    watch.reset();
    const auto took = std::chrono::steady_clock::now() - t0;
    // Generous for a loaded machine or a sanitizer build; the solver
    // benchmark prints the real figure.
    EXPECT_LT(took, std::chrono::milliseconds(200));
}

TEST_F(WinnableWatchTest, ANewGameForgetsTheVerdict) {
    Start(1, 0);
    WinnableWatch watch(WinnableWatch::Budget{400000, 100000});
    watch.Poll();
    ASSERT_TRUE(watch.WaitForVerdict(std::chrono::seconds(30)));
    EXPECT_EQ(watch.Current(), Verdict::Winnable);
    watch.Forget();
    EXPECT_EQ(watch.Current(), Verdict::None);
    watch.Poll();  // the same table is read again
    ASSERT_TRUE(watch.WaitForVerdict(std::chrono::seconds(30)));
    EXPECT_EQ(watch.Current(), Verdict::Winnable);
}

}  // namespace
