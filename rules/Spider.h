// Classic Spider: 104 cards, ten tableau piles, eight foundations, five
// stock piles of ten cards; one, two or four suits.
#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "rules/CardEncoding.h"
#include "rules/Game.h"

class Spider : public Game {
public:
    // The pile layout of rules/CardEncoding.h, under the names the table uses.
    static constexpr int CARD_COUNT = rules::SPIDER_SHAPE.cardCount;
    static constexpr int STACK_COUNT = rules::SPIDER_SHAPE.stackCount;
    static constexpr int LAST_TABLEAU = rules::SPIDER_SHAPE.lastTableauId;
    static constexpr int FIRST_FOUNDATION = rules::SPIDER_SHAPE.firstFoundationId;
    static constexpr int LAST_FOUNDATION = FIRST_FOUNDATION + rules::SPIDER_SHAPE.foundationCount - 1;
    static constexpr int FIRST_STOCK = rules::SPIDER_SHAPE.firstStockId;
    static constexpr int LAST_STOCK = FIRST_STOCK + rules::SPIDER_SHAPE.stockCount - 1;

    // Seconds of the timed routines: the opening deal, a deal from the stock,
    // a completed run going to its foundation (card i of the run moves for
    // runMove + i * runMoveStep). Each variant has its own set.
    struct Timing {
        double dealMove = 0, dealPause = 0, dealBeforeTurn = 0, dealAfterTurn = 0;
        double stockMove = 0, stockPause = 0, stockBeforeTurn = 0, stockAfterTurn = 0;
        double runMove = 0, runMoveStep = 0, runPause = 0, runAfter = 0;
    };
    static constexpr Timing TIMING{.dealMove = 0.2, .dealPause = 0.01, .dealBeforeTurn = 0.1, .dealAfterTurn = 0.3,
                                   .stockMove = 0.2, .stockPause = 0.02, .stockBeforeTurn = 0.1, .stockAfterTurn = 0.4,
                                   .runMove = 0.2, .runMoveStep = 0, .runPause = 0.02, .runAfter = 0.3};

    Spider();
    const char* Name() const override { return "Spider"; }

    MaybeCardAndStack FindBestSequenceToMoveToEmptyStack(PlayMode playMode) override;
    void InitCardAndStack(engine::Node* parent) override;
    void DealCards() override;
    void SetStacks(bool isLandscape) override;
    void LoadCards() override;
    Stack* DoubleTapTest(Card* card) override;
    bool CardTest(Stack* stack, Card* card) override;
    int OnMainStackTouch() override;
    bool WinTest() override;
    MaybeCardAndStack HintTest() override;
    bool AddCardToMovementGameTest(Card* card) override;
    int AddPointsToScore(const std::vector<Card*>& cards, const std::vector<int>& originIDs,
                         const std::vector<int>& destinationIDs, bool isUndoMovement) override;
    void TestAfterMove() override;
    int UndoCostScore() override { return 5; }
    std::string SavedTableFault(const std::vector<std::vector<int>>& piles, const std::vector<int>& faces) const override;

    engine::Routine DealCardsActionNew();
    virtual engine::Routine StartMainStackAction(int stackID);
    // Deals from the next stock pile that holds cards: 1, or 0 when none is left.
    int DealFromStock();
    engine::Routine StartFoundationStackAction(std::vector<Card*> cards, Stack* foundationStack, Stack* currentStack);

    // The numbers that differ between the classic and the compact variant.
    struct Shape {
        int lastTableau, firstFoundation, lastFoundation, firstStock, lastStock;
        int lowRank;    // the card on top of a completed run
        int runLength;  // cards of a completed run
    };
    // The same numbers from the variant's pile layout.
    static constexpr Shape ShapeOf(const rules::VariantShape& v) {
        return {v.lastTableauId, v.firstFoundationId, v.firstFoundationId + v.foundationCount - 1, v.firstStockId,
                v.stackCount - 1, v.lowestRank, v.runLength};
    }

protected:
    explicit Spider(const Shape& shape, const Timing& timing = TIMING);
    Stack* Pile(int id) const;
    // The table's measures in the layout the piles are placed for (after
    // SetUpCardWidth): table width and height, the menu's height, the
    // layout's margin, a card's width and height.
    struct TableFrame {
        int tw, th, top, off, W, H;
    };
    static TableFrame FrameOf(bool isLandscape);
    // Puts pile `id` (when there is one) at (x, y) on the table.
    void PlacePile(int id, int x, int y) const;
    virtual int ColourOfId(int id) const;
    virtual int RankOfId(int id) const;
    // Cards the opening deal puts on tableau pile `pile`; all but the top face down.
    virtual int DealtToPile(int pile) const { return pile < 4 ? 6 : 5; }
    // The difficulty numbers whose family table this variant applies.
    virtual bool UsesDifficulty(int difficulty) const {
        return DifficultyFromNumber(difficulty).has_value() && !rules::IsBriskoDifficulty(difficulty);
    }
    // Recolours every card from the saved difficulty.
    void ApplyFamilies();
    Stack* FirstEmptyFoundation() const;
    // Highest-id stock pile that still has cards, or none.
    Stack* NextStockPile() const;
    // Completed-run search shared with the compact variant.
    void FindCompletedRuns();
    virtual engine::Routine FoundationRoutine(std::vector<Card*> cards, Stack* foundationStack, Stack* currentStack);

    Shape shape_;
    Timing timing_;
};
