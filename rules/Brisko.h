// The compact variant: 48 cards of ranks 8 to King, six tableau piles,
// eight foundations, three stock piles of six cards; one or two suits.
#pragma once

#include "rules/Spider.h"

class Brisko : public Spider {
public:
    static constexpr int CARD_COUNT = rules::BRISKO_SHAPE.cardCount;
    static constexpr int STACK_COUNT = rules::BRISKO_SHAPE.stackCount;

    static constexpr double DEAL_MOVE = 0.2;
    static constexpr double DEAL_PAUSE = 0.01;
    static constexpr double STOCK_PAUSE = 0.01;
    static constexpr double STOCK_AFTER_TURN = 0.3;
    static constexpr double RUN_MOVE = 0.2;
    static constexpr double RUN_MOVE_STEP = 0.01;
    static constexpr double RUN_PAUSE = 0.05;

    Brisko();
    const char* Name() const override { return "Brisko"; }

    void DealCards() override;
    void SetStacks(bool isLandscape) override;
    int OnMainStackTouch() override;

    engine::Routine DealCardsActionNew();
    engine::Routine StartMainStackAction(int stackID) override;
    engine::Routine StartFoundationStackAction(std::vector<Card*> cards, Stack* foundationStack, Stack* currentStack);

protected:
    int ColourOfId(int id) const override;
    int RankOfId(int id) const override;
    int DealtToPile(int) const override { return 5; }
    bool UsesDifficulty(int difficulty) const override { return rules::IsBriskoDifficulty(difficulty); }
    engine::Routine FoundationRoutine(std::vector<Card*> cards, Stack* foundationStack, Stack* currentStack) override;
};
