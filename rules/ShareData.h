// The registry of the live table: its cards and piles, the installed
// variant, the per-game objects, the layout constants and screen sizes, and
// the one operation that moves cards between piles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "player/Difficulty.h"
#include "rules/Card.h"

class Game;
class Stack;
class MovingCards;
class GameLogicState;
class RecordList;
class GameScore;

// Per-game helpers that live above the rules (hints) are kept type-erased.
struct TableObject {
    virtual ~TableObject() = default;
};


class ShareData {
public:
    ShareData() = delete;

    static constexpr int RESOURCE_SCREEN_WIDTH = 720;
    static constexpr int RESOURCE_SCREEN_HEIGHT = 1280;
    static constexpr int CARD_WIDTH = 90;
    static constexpr int CARD_HEIGHT = 130;
    static constexpr int TOP_HEIGHT = 45;
    static constexpr int LAYOUT_OFFSET = 15;
    // Thickness of the menu bar; in landscape the table leaves this much room
    // beside it so that the bar never lies over a pile.
    static constexpr int MENU_BAR_HEIGHT = 120;
    // The difficulties by their numbers, as the game has always named them.
    static constexpr Difficulty DIFFICULTY_1 = Difficulty::OneSuit;
    static constexpr Difficulty DIFFICULTY_2 = Difficulty::TwoSuits;
    static constexpr Difficulty DIFFICULTY_4 = Difficulty::FourSuits;
    static constexpr Difficulty DIFFICULTY_10 = Difficulty::BriskoOneSuit;
    static constexpr Difficulty DIFFICULTY_11 = Difficulty::BriskoTwoSuits;
    static constexpr int OPTION_UNDO = 1;
    static constexpr int OPTION_NO_RECORD = 2;
    static constexpr int OPTION_REVERSED_RECORD = 3;

    // Each member names a field of the table's state, which the world holds
    // at a fixed address.
    static int& referenceScreenWidth;
    static int& referenceScreenHeight;
    static int& gameTableWidth;
    static int& gameTableHeight;
    static bool& hasNotch;
    static engine::SafeArea& rectOffset;

    // Live objects. The registry owns the variant and the per-game objects;
    // cards and piles are owned by the scene and listed here by id.
    static Game*& currentGame;
    static std::vector<Card*>& cards;
    static std::vector<Stack*>& stacks;
    static MovingCards*& movingCards;
    static GameLogicState*& gameLogic;
    static RecordList*& recordList;
    static GameScore*& gameScore;
    static TableObject*& hint;
    static TableObject*& hintAuto;

    static void SetCurrentGame(std::unique_ptr<Game> game);
    static void SetMovingCards(std::unique_ptr<MovingCards> moving);
    static void SetGameLogic(std::unique_ptr<GameLogicState> logic);
    static void SetRecordList(std::unique_ptr<RecordList> list);
    static void SetGameScore(std::unique_ptr<GameScore> score);
    static void SetHints(std::unique_ptr<TableObject> userHint, std::unique_ptr<TableObject> autoHint);
    // Drops every live object and cached size (tests start from a clean table).
    static void ResetAll();

    // The one move operation, in its six forms.
    static void MoveToStack(Card* card, Stack* destination, bool anim);
    static void MoveToStack(Card* card, Stack* destination, int option, bool anim);
    static void MoveToStack(const std::vector<Card*>& cardList, Stack* destination, bool anim);
    static void MoveToStack(const std::vector<Card*>& cardList, Stack* destination, int option, bool anim);
    static void MoveToStack(const std::vector<Card*>& cardList, const std::vector<Stack*>& destinations, bool anim);
    static void MoveToStack(const std::vector<Card*>& cardList, const std::vector<Stack*>& destinations, int option,
                            bool anim);

    static std::vector<Card::Data> GetCardDataList();
    static void UpdateStackSpacing(bool updateMoveable);
    static int GetSettingDifficulty();
    // The difficulty number of the game on the table, as saved.
    static int GetGameDifficulty();

    static bool IsLeftHand();
    static bool IsAutoHint();
    static bool IsRestrictedDeal();
    static bool IsDeveloperWin();
    static bool IsDeveloperMoveCard();
    static bool IsDeveloperPlayCard();

    static int ScreenWidth();   // the device's short side
    static int ScreenHeight();  // the device's long side
    static int GetReferenceScreenWidth();
    static int GetReferenceScreenHeight();
    static int GetMaxReferenceScreenSzie();
    static void ResetReferenceScreenSize();
    static void SetGameTableSize(int orientation, engine::SafeArea offset);
    static int GetGameTableWidth(bool isLandscape);
    static int GetGameTableHeight(bool isLandscape);

    // Sound effects requested by the rules (the presentation layer plays them).
    static void PlaySound(const std::string& name);

private:
    static void CompleteMove(int option);
};
