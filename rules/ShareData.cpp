/*
 * Holds the state of the live table and carries out the one operation that moves cards between
 * piles. The state sits in a world-owned Table; ShareData's static members are references into it,
 * and the Set methods pair each owned object with the raw pointer the rest of the rules read. The
 * MoveToStack forms funnel into the last one, which records and scores the action, moves the
 * cards, refreshes the touched piles and ends in CompleteMove, at once or when the last animation
 * is done. The screen functions work out a reference size on first use and derive the table size
 * from it.
 */
#include "rules/ShareData.h"

#include <algorithm>

#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Game.h"
#include "rules/GameLogicState.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/Stack.h"
#include "present/sound/SoundManager.h"
#include "engine/core/World.h"
#include "engine/platform/ScreenOrientation.h"
#include "player/Difficulty.h"

namespace {
// The owning side of the registry. Table keeps a raw pointer beside each of these, and the Set
// methods and ResetAll write both, so code that replaces an object here must refresh its raw
// pointer too.
struct Owned {
    std::unique_ptr<Game> game;
    std::unique_ptr<MovingCards> moving;
    std::unique_ptr<GameLogicState> logic;
    std::unique_ptr<RecordList> records;
    std::unique_ptr<GameScore> score;
    std::unique_ptr<TableObject> hint;
    std::unique_ptr<TableObject> hintAuto;
};

// What ShareData's members name. Rebuilt in place, so that the members,
// bound to it once, stay valid across every reset of the world.
struct Table {
    static constexpr engine::World::Place kWorldPlace{"ShareData", engine::World::Floor::Rules,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Rebuilt};
    // The owned objects go first, in their order, while the lists they may
    // still read are there.
    ~Table() { ShareData::ResetAll(); }
    int referenceScreenWidth = 0;
    int referenceScreenHeight = 0;
    int gameTableWidth = 0;
    int gameTableHeight = 0;
    bool hasNotch = false;
    engine::SafeArea rectOffset;
    Game* currentGame = nullptr;
    std::vector<Card*> cards;
    std::vector<Stack*> stacks;
    MovingCards* movingCards = nullptr;
    GameLogicState* gameLogic = nullptr;
    RecordList* recordList = nullptr;
    GameScore* gameScore = nullptr;
    TableObject* hint = nullptr;
    TableObject* hintAuto = nullptr;
    // Already emptied when the members are destroyed, because the destructor body runs ResetAll
    // first.
    Owned owned;
};
Table& T() { return engine::World::Get<Table>(); }
Owned& O() { return T().owned; }
}  // namespace

// These references are bound during static initialization, so a static initializer in another
// source file cannot count on them being bound yet.
int& ShareData::referenceScreenWidth = T().referenceScreenWidth;
int& ShareData::referenceScreenHeight = T().referenceScreenHeight;
int& ShareData::gameTableWidth = T().gameTableWidth;
int& ShareData::gameTableHeight = T().gameTableHeight;
bool& ShareData::hasNotch = T().hasNotch;
engine::SafeArea& ShareData::rectOffset = T().rectOffset;

Game*& ShareData::currentGame = T().currentGame;
std::vector<Card*>& ShareData::cards = T().cards;
std::vector<Stack*>& ShareData::stacks = T().stacks;
MovingCards*& ShareData::movingCards = T().movingCards;
GameLogicState*& ShareData::gameLogic = T().gameLogic;
RecordList*& ShareData::recordList = T().recordList;
GameScore*& ShareData::gameScore = T().gameScore;
TableObject*& ShareData::hint = T().hint;
TableObject*& ShareData::hintAuto = T().hintAuto;

void ShareData::SetCurrentGame(std::unique_ptr<Game> game) {
    // The variant's constructor already sized `cards` and `stacks`; keep them.
    O().game = std::move(game);
    // The raw pointer follows the owner. While the line above destroys the previous game,
    // currentGame still holds the old address, so it must not be followed from that destructor.
    // The other Set methods work the same way, and passing null leaves both sides null.
    currentGame = O().game.get();
}
void ShareData::SetMovingCards(std::unique_ptr<MovingCards> moving) {
    O().moving = std::move(moving);
    movingCards = O().moving.get();
}
void ShareData::SetGameLogic(std::unique_ptr<GameLogicState> logic) {
    O().logic = std::move(logic);
    gameLogic = O().logic.get();
}
void ShareData::SetRecordList(std::unique_ptr<RecordList> list) {
    O().records = std::move(list);
    recordList = O().records.get();
}
void ShareData::SetGameScore(std::unique_ptr<GameScore> score) {
    O().score = std::move(score);
    gameScore = O().score.get();
}
void ShareData::SetHints(std::unique_ptr<TableObject> userHint, std::unique_ptr<TableObject> autoHint) {
    O().hint = std::move(userHint);
    O().hintAuto = std::move(autoHint);
    hint = O().hint.get();
    hintAuto = O().hintAuto.get();
}

// Destroys the helpers first and the game last, and clears the lists and raw pointers only after
// that, so a destructor can still read the cards and piles. Clearing the lists deletes no card or
// pile, since they hold plain pointers. Calling it twice does no harm: the second call finds
// everything empty.
void ShareData::ResetAll() {
    O().hint.reset();
    O().hintAuto.reset();
    O().moving.reset();
    O().logic.reset();
    O().records.reset();
    O().score.reset();
    O().game.reset();
    hint = hintAuto = nullptr;
    movingCards = nullptr;
    gameLogic = nullptr;
    recordList = nullptr;
    gameScore = nullptr;
    currentGame = nullptr;
    cards.clear();
    stacks.clear();
    referenceScreenWidth = referenceScreenHeight = 0;
    gameTableWidth = gameTableHeight = 0;
    hasNotch = false;
    rectOffset = {};
}

// ---- the move operation ----

void ShareData::MoveToStack(Card* card, Stack* destination, bool anim) { MoveToStack(card, destination, 0, anim); }

void ShareData::MoveToStack(Card* card, Stack* destination, int option, bool anim) {
    MoveToStack(std::vector<Card*>{card}, std::vector<Stack*>{destination}, option, anim);
}

void ShareData::MoveToStack(const std::vector<Card*>& cardList, Stack* destination, bool anim) {
    MoveToStack(cardList, destination, 0, anim);
}

// Repeats the destination once per card, so the two lists match in length; an empty card list
// gives two empty lists and the move ends early.
void ShareData::MoveToStack(const std::vector<Card*>& cardList, Stack* destination, int option, bool anim) {
    MoveToStack(cardList, std::vector<Stack*>(cardList.size(), destination), option, anim);
}

void ShareData::MoveToStack(const std::vector<Card*>& cardList, const std::vector<Stack*>& destinations, bool anim) {
    MoveToStack(cardList, destinations, 0, anim);
}

// Works in a fixed order: history and score, then the cards one by one in list order, then the
// touched piles, then completion. Card and destination pointers are followed unchecked, so none
// may be null. With fewer destinations than cards nothing is recorded, scored or moved.
void ShareData::MoveToStack(const std::vector<Card*>& cardListIn, const std::vector<Stack*>& destinationsIn, int option,
                            bool anim) {
    // Copies: callers often pass a pile's own list, which this operation changes.
    const std::vector<Card*> cardList = cardListIn;
    const std::vector<Stack*> destinations = destinationsIn;
    if (cardList.empty() || destinations.size() < cardList.size()) return;

    // Runs before any card leaves its pile: Add receives the cards without their origins, so this
    // is the last moment when the cards themselves still tell where they came from. An undo
    // adjusts the score but adds no entry, otherwise taking a move back would itself become an
    // action to undo.
    switch (option) {
        case 0:
            if (recordList) recordList->Add(cardList);
            if (gameScore) gameScore->Move(cardList, destinations);
            break;
        // Only the history sees the reversed order: cards 1, 2, 3 are recorded as 3, 2, 1 but
        // scored and moved as 1, 2, 3.
        case OPTION_REVERSED_RECORD: {
            std::vector<Card*> reversed(cardList.rbegin(), cardList.rend());
            if (recordList) recordList->Add(reversed);
            if (gameScore) gameScore->Move(cardList, destinations);
            break;
        }
        case OPTION_UNDO:
            if (gameScore) gameScore->Undo(cardList, destinations);
            break;
        default: break;  // OPTION_NO_RECORD
    }

    // Collects each pile id once, leaving out negative ones, so thirteen cards going from pile 2
    // to pile 5 cause two refreshes rather than twenty-six.
    std::vector<int> touched;
    auto note = [&](int pileId) {
        if (pileId >= 0 && std::find(touched.begin(), touched.end(), pileId) == touched.end()) touched.push_back(pileId);
    };
    for (size_t i = 0; i < cardList.size(); ++i) {
        Card* card = cardList[i];
        Stack* dest = destinations[i];
        int from = card->GetStackId();
        note(from);
        note(dest->id);
        // A card already on its destination keeps its place in the pile, though the pile is still
        // refreshed below.
        if (from == dest->id) continue;
        card->RemoveFromCurrentStack();
        if (anim) {
            dest->SetAsLastSibling();
            std::function<void()> done;
            // Only the card at the last index carries the callback, so completion does not run
            // once per card.
            if (i + 1 == cardList.size()) done = [option] { CompleteMove(option); };
            dest->AddCardWithAnim(card, std::move(done), 0.3);
        } else {
            dest->AddCard(card);
        }
    }
    // Waits until the loop is over, because which cards may move depends on the final contents of
    // both piles.
    for (int pileId : touched)
        if (pileId < static_cast<int>(stacks.size()) && stacks[pileId]) stacks[pileId]->UpdateCardMoveableState();
    if (!anim) CompleteMove(option);
}

// Ends a move according to its option. Unrecorded moves stop at once, undo and reversed-record
// moves only respace the piles, and a plain move also posts Game_Card_Move, unless the game is in
// auto play.
void ShareData::CompleteMove(int option) {
    if (option == OPTION_NO_RECORD) return;
    UpdateStackSpacing(false);
    if (option == 0 && !(currentGame && currentGame->isAutoPlay))
        EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
}

// Empty slots are skipped, so the result can be shorter than the card list and its index is not a
// card id.
std::vector<Card::Data> ShareData::GetCardDataList() {
    std::vector<Card::Data> out;
    out.reserve(cards.size());
    for (Card* c : cards)
        if (c) out.push_back(c->GetData());
    return out;
}

void ShareData::UpdateStackSpacing(bool updateMoveable) {
    for (Stack* s : stacks)
        if (s) s->UpdateSpacing(updateMoveable);
}

int ShareData::GetSettingDifficulty() {
    return ToNumber(DifficultyFromSettingCode(SettingManager::Instance().GetDifficulty()));
}

int ShareData::GetGameDifficulty() { return PlayerPrefsHelper::GetInt(PrefsKey::GameData_Difficulty, 0); }

bool ShareData::IsLeftHand() { return SettingManager::Instance().IsLeftHand(); }
bool ShareData::IsAutoHint() { return SettingManager::Instance().IsAutoHint(); }
bool ShareData::IsRestrictedDeal() { return SettingManager::Instance().IsRestrictedDeal(); }
// The developer switches count as on when their stored value is 0, and only in developer mode.
bool ShareData::IsDeveloperWin() {
    return SettingManager::IsDeveloperMode() && SettingManager::Instance().GetDeveloperWin() == 0;
}
bool ShareData::IsDeveloperMoveCard() {
    return SettingManager::IsDeveloperMode() && SettingManager::Instance().GetDeveloperMoveCard() == 0;
}
bool ShareData::IsDeveloperPlayCard() {
    return SettingManager::IsDeveloperMode() && SettingManager::Instance().GetDeveloperPlayCard() == 0;
}

// ---- screen and table size ----

int ShareData::ScreenWidth() {
    return std::min(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
}
int ShareData::ScreenHeight() {
    return std::max(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
}

// Scales the short side to a 1280-high screen but never below 720, then keeps the result until it
// is reset to 0. A 1536 by 2048 device gives 1536 * 1280 / 2048 = 960; a 1080 by 2400 one gives
// 576 and so 720.
int ShareData::GetReferenceScreenWidth() {
    if (referenceScreenWidth == 0)
        referenceScreenWidth = std::max(RESOURCE_SCREEN_WIDTH, ScreenWidth() * RESOURCE_SCREEN_HEIGHT / ScreenHeight());
    return referenceScreenWidth;
}

// The counterpart for the long side: 1080 by 2400 gives 2400 * 720 / 1080 = 1600, while 1536 by
// 2048 gives 960 and so 1280.
int ShareData::GetReferenceScreenHeight() {
    if (referenceScreenHeight == 0)
        referenceScreenHeight = std::max(RESOURCE_SCREEN_HEIGHT, ScreenHeight() * RESOURCE_SCREEN_WIDTH / ScreenWidth());
    return referenceScreenHeight;
}

int ShareData::GetMaxReferenceScreenSzie() { return std::max(GetReferenceScreenWidth(), GetReferenceScreenHeight()); }

void ShareData::ResetReferenceScreenSize() { referenceScreenWidth = referenceScreenHeight = 0; }

// Stores the table along the device's short and long sides, whatever the orientation. In landscape
// the short side runs vertically, so it loses the top and bottom insets and the long side loses
// left and right. An orientation that is neither keeps the previous sizes.
void ShareData::SetGameTableSize(int orientation, engine::SafeArea offset) {
    rectOffset = offset;
    engine::ScreenOrientation o = engine::ScreenOrientationFromKind(orientation);
    if (engine::IsPortrait(o)) {
        gameTableWidth = GetReferenceScreenWidth() - static_cast<int>(offset.left) - static_cast<int>(offset.right);
        gameTableHeight = GetReferenceScreenHeight() - static_cast<int>(offset.top) - static_cast<int>(offset.bottom);
    } else if (engine::IsLandscape(o)) {
        gameTableWidth = GetReferenceScreenWidth() - static_cast<int>(offset.top) - static_cast<int>(offset.bottom);
        gameTableHeight = GetReferenceScreenHeight() - static_cast<int>(offset.left) - static_cast<int>(offset.right);
    }
}

// Swaps the stored sides for landscape: with 720 by 1600 stored, the landscape table is 1600 wide
// and 720 high.
int ShareData::GetGameTableWidth(bool isLandscape) { return isLandscape ? gameTableHeight : gameTableWidth; }
int ShareData::GetGameTableHeight(bool isLandscape) { return isLandscape ? gameTableWidth : gameTableHeight; }

void ShareData::PlaySound(const std::string& name) { SoundManager::Instance().PlaySound(name); }
