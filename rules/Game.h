// Base of a solitaire variant: which pile ids are tableau, foundation and
// stock, the family table that colours the cards, the automatic-play flag,
// the rule tests the variants combine, and the layout arithmetic they share.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/routine/Scheduler.h"
#include "rules/CardAndStack.h"

namespace engine {
class Node;
}
class Card;
class Stack;

// A configuration error of a variant (fixed messages).
class GameConfigError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Game {
public:
    enum class PlayMode { SAME_COLOR = 0, ALTERNATING_COLOR = 1, DOESNT_MATTER = 2, SAME_FAMILY = 3 };
    enum class PlayMode2 { SAME_VALUE_AND_COLOR = 0, SAME_VALUE_AND_FAMILY = 1, SAME_VALUE = 2 };
    enum class PlayMode3 { ASCENDING = 0, DESCENDING = 1 };

    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    virtual const char* Name() const = 0;
    bool IsBrisko() const;

    // --- operations a variant supplies ---
    virtual MaybeCardAndStack FindBestSequenceToMoveToEmptyStack(PlayMode playMode);
    virtual void InitCardAndStack(engine::Node* parent) = 0;
    virtual void DealCards() = 0;
    virtual void SetStacks(bool isLandscape) = 0;
    virtual void LoadCards() = 0;
    virtual Stack* DoubleTapTest(Card* card) = 0;
    virtual bool CardTest(Stack* stack, Card* card) = 0;
    virtual int OnMainStackTouch() = 0;
    virtual bool WinTest() = 0;
    virtual MaybeCardAndStack HintTest() = 0;
    virtual bool AddCardToMovementGameTest(Card* card) = 0;
    virtual int AddPointsToScore(const std::vector<Card*>& cards, const std::vector<int>& originIDs,
                                 const std::vector<int>& destinationIDs, bool isUndoMovement) = 0;
    virtual void Load() {}
    virtual void Save() {}
    virtual void TestAfterMove() {}
    virtual void AfterUndo() {}
    virtual void OnGameEnd();
    virtual int UndoCostScore() { return 0; }
    // Why a saved table (card ids per pile, bottom first; a face per card id)
    // is not one the rules can reach in shape, or empty when it can be.
    virtual std::string SavedTableFault(const std::vector<std::vector<int>>& piles, const std::vector<int>& faces) const {
        (void)piles;
        (void)faces;
        return {};
    }

    // --- configuration ---
    void SetNumberOfDecks(int n);
    void SetNumberOfStacks(int n);
    void SetTableauStackIDs(const std::vector<int>& ids);
    void SetFoundationStackIDs(const std::vector<int>& ids);
    void SetMainStackIDs(const std::vector<int>& ids);
    void SetCardFamilies(int p1, int p2, int p3, int p4);

    // --- queries ---
    Stack* GetMainStack() const;
    const std::vector<int>& GetMainStackIDs() const { return mainStackIDs; }
    const std::vector<int>& GetFoundationStackIDs() const { return foundationStackIDs; }
    bool HasMainStacks() const { return hasMainStacks; }
    bool HasFoundationStacks() const { return hasFoundationStacks; }
    int GetLastTableauId() const;
    Stack* GetLastTableauStack() const;
    void SetLastTableauID(int id) { lastTableauID = id; }
    Stack* GetDealStack() const;
    bool MainStacksContain(int id) const { return hasMainStacks && id >= firstMainStackID; }
    bool IsFoundationId(int id) const;

    // --- rule tests and actions ---
    bool AddCardToMovementTest(Card* card);
    bool CanCardBePlaced(Stack* stack, Card* card, PlayMode mode, PlayMode3 direction) const;
    bool TestCardsUpToTop(Stack* stack, int index, PlayMode mode) const;
    bool SameCardOnOtherStack(Card* card, Stack* otherStack, PlayMode2 mode2) const;
    bool MovementDoneRecently(Card* card, Stack* destination) const;
    MaybeCardAndStack DoubleTap(Card* card);
    bool TestIfMainStackTouched(engine::Vec2 screenPoint) const;
    int MainStackTouch();
    void DealNewGame();
    void SetAutoPlay(bool flag) { isAutoPlay = flag; }
    bool IsUpdateGamePlay() const { return isAutoPlay; }

    // --- layout helpers ---
    void SetUpCardWidth(bool isLandscape, int portraitValue, int landscapeValue);
    int SetUpHorizontalSpacing(bool isLandscape, int numberOfCards, int divider);
    void ApplyDirectionBorders(bool isLandscape);
    static int GetTopMenuHeight(bool isLandscape);
    // Pile spacing for the layout: default steps, directions, room below, re-spacing.
    void SetupStackSpacing(bool isLandscape);

    // Timed routines of the variant die with it.
    engine::RoutineId StartRoutine(engine::Routine routine);
    size_t RunningRoutines() const;

    // A completed run goes to its foundation a card at a time: the routine
    // `id` moves `cards` (in that order) to `foundation`.
    void TrackRunToFoundation(engine::RoutineId id, std::vector<Card*> cards, Stack* foundation);
    // The cards of runs under way that are not on their foundation yet, each
    // with the foundation it goes to.
    std::vector<std::pair<Card*, Stack*>> CardsOnTheWayToFoundations() const;

    std::array<int, 4> cardDrawablesOrder{1, 2, 3, 4};
    std::vector<int> mainStackIDs{-1};
    std::vector<int> foundationStackIDs{-1};
    int lastTableauID = -1;
    int dealFromID = -1;
    int firstMainStackID = -1;
    bool hasMainStacks = false;
    bool hasFoundationStacks = false;
    bool isAutoPlay = false;

protected:
    struct RunInFlight {
        engine::RoutineId routine;
        std::vector<Card*> cards;
        Stack* foundation;
    };
    std::vector<RunInFlight> runsInFlight_;

    // Family slot -> colour code for a card id of this variant.
    int ColourOf(int slot) const { return cardDrawablesOrder[static_cast<size_t>(slot)]; }
    bool Matches(const Card* lower, const Card* upper, PlayMode mode) const;
};
