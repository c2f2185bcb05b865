// The compact variant: 48 cards of ranks 8 to King, six tableau piles,
// eight foundations, three stock piles of six cards; one or two suits.
#pragma once

#include "rules/Spider.h"

class Brisko : public Spider {
public:
    static constexpr int CARD_COUNT = rules::BRISKO_SHAPE.cardCount;
    static constexpr int STACK_COUNT = rules::BRISKO_SHAPE.stackCount;

    // The classic game's timing but for a quicker stock deal and a run that
    // goes to its foundation card after card.
    static constexpr Timing TIMING = [] {
        Timing t = Spider::TIMING;
        t.stockPause = 0.01;
        t.stockAfterTurn = 0.3;
        t.runMoveStep = 0.01;
        t.runPause = 0.05;
        return t;
    }();

    Brisko();
    const char* Name() const override { return "Brisko"; }

    void DealCards() override;
    void SetStacks(bool isLandscape) override;
    int OnMainStackTouch() override;

    engine::Routine DealCardsActionNew();
    engine::Routine StartMainStackAction(int stackID) override;

protected:
    int ColourOfId(int id) const override;
    int RankOfId(int id) const override;
    int DealtToPile(int) const override { return 5; }
    bool UsesDifficulty(int difficulty) const override { return rules::IsBriskoDifficulty(difficulty); }
};
