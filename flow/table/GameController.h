// The card table's input handler: installs a variant with fresh per-game
// objects, lays the table out, turns touches into stock deals, pick-ups,
// drags, drops and single-tap moves, and keeps the game clock. It also owns
// the hint overlays.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/PointerHandler.h"
#include "engine/scene/Node.h"
#include "flow/autoplay/MoveRecord.h"
#include "rules/CardAndStack.h"

class Card;
class Stack;
class Game;
class MovingCards;
class Hint;
class HintAuto;
class HintCards;
class TableKeys;
class WinnableWatch;
namespace engine {
class Image;
}

// An overlay the table showed, as the automation driver reports it.
struct HintRecord {
    std::string kind;        // "user" or "auto"
    std::vector<int> cards;  // the run, when a run is hinted
    int to = -1;             // user hint destination
    int stack = -1;          // idle hint on a stock pile
};

class GameController : public engine::PointerHandler {
public:
    static constexpr const char* TAG_CARD_TABLE = "GameCardTable";
    static constexpr const char* TAG_DRAG_LAYER = "GameMoveCardParent";
    static constexpr const char* TAG_HINT_LAYER = "GameHintCardParent";
    static constexpr const char* TAG_GAME_TABLE = "GameTable";

    explicit GameController(engine::Node* sceneRoot);
    ~GameController() override;

    void Init(std::unique_ptr<Game> game, bool isLandscape, bool loadGame);
    void Reset();
    void SetupGame(std::unique_ptr<Game> game);
    void SetupLayout(bool isLandscape, bool loadCards);
    void ChangePortraitLayout() { SetupLayout(false, false); }
    void ChangeLandscapeLayout() { SetupLayout(true, false); }
    void CheckLoadGame();

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    Card* OnTapCard(const engine::PointerEvent& e);
    Card* GetTapCardOnStack(Card* card);
    Stack* OnTapStack(const engine::PointerEvent& e);
    Stack* GetIntersectingStack(Card* card, engine::Vec2 position);
    // Lights the pile a dragged run would land on (none: nothing lit).
    void ShowDropTarget(Stack* target);
    engine::Image* DropTarget() const { return dropTarget_; }
    bool DoubleTapCalculation(engine::Vec2 point);
    void Shake(Card* card);
    void ResetTappedCard();
    // A player's move of the run from card onto destination, as a drop makes
    // it (record, score, step, sound); false when nothing moved.
    bool PlayerMove(Card* card, Stack* destination);
    // The stock's deal as a press on it makes it: 1 dealt, -1 refused, 0 none.
    int DealFromStock();
    TableKeys& Keys() { return *keys_; }

    void StartTimer() { startTimer = true; }
    void StopTimer() { startTimer = false; }
    void Update(double deltaSeconds);

    // Queries for the screens.
    int GetGameState() const;
    bool IsAutoPlay() const;
    bool IsWin() const;
    int GetGameDifficulty() const;

    // Hint entry points.
    void HintRequest();  // the hint button
    void HintMove(std::vector<Card*> cards, Stack* destination, std::function<void()> callback);
    void HintMainStack(Stack* destination, std::function<void()> callback);
    void StopUserHint();
    void StartAutoHint();
    void StopAutoHint();
    void StopAllHint();
    void HintAutoCards(std::vector<Card*> cards);
    void HintAutoStack(Stack* destination);
    std::vector<HintRecord> TakeHintRecords();
    // Whether the table can still be won, decided off the frame thread.
    WinnableWatch& Winnable() const { return *winnable_; }
    // The verdict is searched only while the player's setting asks for it.
    void SetWinnableOn(bool on);
    bool WinnableOn() const { return winnableOn_; }
    // Frame thread: hands the table to the watch and notes the verdict.
    void PollWinnable();
    // Moves on the undo list after the last move from which the table was
    // known to be winnable; none when no such point is known in this game.
    std::optional<std::size_t> LastWinnableMoves() const { return lastWinnable_; }
    // The next move of the known winning line from the table as it lies.
    std::optional<MoveRecord> SolverHint() const;

    engine::Node* CardTable() const { return cardTable_; }
    engine::Node* DragLayer() const { return dragLayer_; }
    engine::Node* HintLayer() const { return hintLayer_; }
    Game* currentGame = nullptr;
    std::optional<CardAndStack> onTapped;
    MovingCards* movingCards = nullptr;
    HintCards* autoHint = nullptr;
    HintCards* userHint = nullptr;
    Hint* hint = nullptr;
    HintAuto* hintAuto = nullptr;
    double timer = 1;
    bool startTimer = false;

private:
    engine::Node* sceneRoot_;
    engine::Node* cardTable_;
    engine::Node* dragLayer_;
    engine::Node* hintLayer_;
    engine::Image* dropTarget_ = nullptr;
    std::vector<HintRecord> hintRecords_;
    std::unique_ptr<TableKeys> keys_;
    std::unique_ptr<WinnableWatch> winnable_;
    bool winnableOn_ = true;
    std::optional<std::size_t> lastWinnable_;
};
