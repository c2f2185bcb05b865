// The solver on the live table: positions cut from games played through the
// rules, read by the adapter, solved, and the line played back through the
// rules to a win; tables the adapter must refuse.
#include <gtest/gtest.h>

#include "flow/solver/TablePosition.h"
#include "support/TableFixture.h"

using namespace testing_support;

namespace {

constexpr std::uint64_t SEED = 2024;

struct CutCase {
    int difficulty;
    std::uint64_t index;  // deal of the benchmark set
    int cut;              // moves played before the table is read
    bool restrictedDeal;  // the setting that refuses stock deals onto empty piles
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << "difficulty " << c.difficulty << " deal " << c.index << " after " << c.cut << " moves"
        << (c.restrictedDeal ? ", restricted deal" : "");
}

class TableSolverTest : public TableTest {
protected:
    void Start(int difficulty, std::uint64_t index, bool restrictedDeal = false) {
        if (rules::IsBriskoDifficulty(difficulty)) {
            game = Install<Brisko>(difficulty);
        } else {
            game = Install<Spider>(difficulty);
        }
        SettingManager::Instance().SetRestrictedDeal(restrictedDeal ? 0 : 1);
        EventManager::Instance().AddListener(MsgType::Game_Card_Move, [this](const Message&) { game->TestAfterMove(); });
        const auto v = solver::VariantFor(difficulty);
        deal = solver::SeededDeal(v, SEED, index);
        FillDealPile(deal);
        game->DealNewGame();
        RunUntilQuiet();
    }

    // Plays one move through the rules as the solution playback does, with
    // the same checks; the reason when the rules refuse it.
    std::string Play(const MoveRecord& r) {
        if (r.type == MoveRecord::DealCard) {
            int next = -1;
            const auto& stock = game->GetMainStackIDs();
            for (auto it = stock.rbegin(); it != stock.rend() && next < 0; ++it) {
                if (!S(*it)->IsEmpty()) next = *it;
            }
            if (next != r.fromStackId) return "the next deal comes from pile " + std::to_string(next);
            if (game->OnMainStackTouch() != 1) return "the stock refused to deal";
        } else {
            Card* card = S(r.fromStackId)->GetCard(r.fromStackIndex);
            if (!card) return "no such card";
            if (!game->AddCardToMovementTest(card)) return "the card cannot be picked up";
            if (!card->Test(S(r.toStackId))) return "the card cannot go there";
            ShareData::movingCards->Reset();
            ShareData::movingCards->Add(card);
            ShareData::movingCards->MoveToDestination(S(r.toStackId), true);
            ShareData::movingCards->Reset();
        }
        RunUntilQuiet();
        return {};
    }

    // Plays a line; the first refused move's number and reason, or empty.
    std::string PlayLine(const std::vector<MoveRecord>& line) {
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (auto why = Play(line[k]); !why.empty()) return "move " + std::to_string(k) + " " + line[k].ToMoveText() + ": " + why;
        }
        return {};
    }

    solver::Position ReadTable() {
        std::string why;
        auto pos = PositionOfTable(&why);
        EXPECT_TRUE(pos.has_value()) << why;
        return pos.value_or(solver::Position{});
    }

    Game* game = nullptr;
    std::vector<int> deal;
};

TEST_F(TableSolverTest, TheOpeningTableReadsAsTheOpeningPosition) {
    for (int d : {1, 2, 4, 10, 11}) {
        Start(d, 9);
        const auto pos = ReadTable();
        const auto want = solver::OpeningPosition(solver::VariantFor(d), deal);
        EXPECT_EQ(pos.piles, want.piles) << d;
        EXPECT_EQ(pos.faceDown, want.faceDown) << d;
        ASSERT_EQ(pos.stock.size(), want.stock.size()) << d;
        for (std::size_t k = 0; k < pos.stock.size(); ++k) {
            EXPECT_EQ(pos.stock[k].id, want.stock[k].id) << d;
            EXPECT_EQ(pos.stock[k].cards, want.stock[k].cards) << d;
        }
        EXPECT_EQ(pos.completed, 0);
        TearDown();
    }
}

class TableCutTest : public TableSolverTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(TableCutTest, AWinnableTableIsWonByTheLineFoundFromIt) {
    const auto& c = GetParam();
    Start(c.difficulty, c.index, c.restrictedDeal);
    solver::Solver s;
    solver::SolveOptions o;
    o.maxExpanded = 3000000;
    // The game up to the cut: the opening moves of a winning line.
    auto opening = ReadTable();
    opening.noDealOnEmpty = c.restrictedDeal && !rules::IsBriskoDifficulty(c.difficulty);
    const auto first = s.Solve(opening, o);
    ASSERT_TRUE(first.solved);
    ASSERT_GT(static_cast<int>(first.moves.size()), c.cut);
    const auto records = RecordsOfLine(first.moves);
    ASSERT_EQ(PlayLine({records.begin(), records.begin() + c.cut}), "");

    const auto pos = ReadTable();
    EXPECT_EQ(pos.noDealOnEmpty, opening.noDealOnEmpty);
    int downCards = 0;
    for (int n : pos.faceDown) downCards += n;
    int openingDown = 0;
    for (int n : opening.faceDown) openingDown += n;
    EXPECT_LT(downCards, openingDown) << "the cut should have turned cards up";

    const auto fromCut = s.Solve(pos, o);
    ASSERT_TRUE(fromCut.solved);
    EXPECT_EQ(PlayLine(RecordsOfLine(fromCut.moves)), "");
    EXPECT_TRUE(game->WinTest());
}

INSTANTIATE_TEST_SUITE_P(MidGame, TableCutTest,
                         ::testing::Values(CutCase{1, 0, 40, false}, CutCase{2, 1, 60, false}, CutCase{2, 2, 30, true},
                                           CutCase{4, 12, 90, false}, CutCase{10, 0, 12, false},
                                           CutCase{11, 1, 20, false}));

TEST_F(TableSolverTest, ATableInMotionOrOfAnotherDifficultyIsNotRead) {
    Start(4, 3);
    ASSERT_EQ(game->OnMainStackTouch(), 1);
    std::string why;
    EXPECT_FALSE(PositionOfTable(&why).has_value());
    EXPECT_EQ(why, "cards are moving");
    RunUntilQuiet();
    EXPECT_TRUE(PositionOfTable().has_value());
    // The suits come from the difficulty; a table coloured for four suits
    // is not a one-suit position.
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, 1);
    EXPECT_FALSE(PositionOfTable(&why).has_value());
    EXPECT_NE(why.find("not the card the deal encodes"), std::string::npos) << why;
}

}  // namespace
