/*
 * Carries a game from the choice of a deal through play and the win to saving and resuming.
 * NewGame puts a level's card order or a shuffle into randoms, and Redeal rebuilds the table from
 * it, which is also how ReplayGame repeats the same deal. Load checks a save before it touches
 * piles, cards or score. The cards and piles are shared through ShareData and must be in place
 * before a deal or a load.
 */
#include "flow/GameLogic.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "flow/level/LevelManager.h"
#include "flow/save/GameSaveData.h"
#include "flow/save/GameSaveHelper.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "services/AdConfig.h"
#include "services/AdSdk.h"
#include "services/SolitaireAnalytics.h"
#include "present/sound/SoundManager.h"
#include "engine/core/World.h"

namespace {

// The random numbers of the shuffle, chosen by the host.
struct ShuffleSeed {
    static constexpr engine::World::Place kWorldPlace{"the shuffle seed", engine::World::Floor::Flow,
                                                      engine::World::Kind::Outside};
    std::optional<std::uint64_t> seed;
};

std::mt19937_64 MakeRng() {
    // A new generator is built for each shuffle, so a set seed gives the same draws every time
    // instead of moving on through one sequence.
    if (const auto& seed = engine::World::Get<ShuffleSeed>().seed) return std::mt19937_64(*seed);
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return std::mt19937_64(static_cast<std::uint64_t>(now));
}

engine::Routine PlayDealAudio() {
    // The waits add up, so the sounds fall at about 0.1, 0.4 and 0.7 seconds while the deal goes
    // on.
    co_await engine::WaitSeconds{0.1};
    for (int i = 0; i < 3; ++i) {
        SoundManager::Instance().PlaySound(SoundRes::new_deal);
        co_await engine::WaitSeconds{0.3};
    }
}

}  // namespace

// One bad piece rejects the whole text: "3,12" gives 3 and 12, while "3,,12", "3, 12" and "3,"
// give nothing.
std::optional<std::vector<int>> ParseCardIds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::vector<int> ids;
    size_t start = 0;
    // The equal case matters for a trailing comma: start then equals the size, and the empty last
    // piece is refused instead of being overlooked.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        // Nine digits at most keep stoi within a 32-bit int; ten could overflow and throw.
        if (piece.empty() || piece.size() > 9 || !std::all_of(piece.begin(), piece.end(), ::isdigit)) return std::nullopt;
        ids.push_back(std::stoi(piece));
        start = end + 1;
    }
    return ids;
}

// Gives null when no logic is set or when it is of another class, so callers have to test the
// result.
GameLogic* GameLogic::Current() { return dynamic_cast<GameLogic*>(ShareData::gameLogic); }

Game* GameLogic::Variant() { return ShareData::currentGame; }

// Passing no value goes back to seeding from the clock.
void GameLogic::SetRandomSeed(std::optional<std::uint64_t> seed) { engine::World::Get<ShuffleSeed>().seed = seed; }

// ---- built-in first deals ----

GameLogic::FirstLevel GameLogic::GetFirstSimpleLevel() {
    return {GUIDE_LEVEL_CODE, GUIDE_LEVEL_CODE,
            "47,33,45,41,43,28,37,24,40,36,29,44,27,25,34,42,38,35,5,4,3,2,1,0,11,10,9,8,7,6,17,16,15,21,22,23,14,"
            "13,12,18,19,20,39,26,30,32,31,46"};
}

GameLogic::FirstLevel GameLogic::GetFirstMediumLevel() {
    return {GUIDE_LEVEL_CODE, GUIDE_LEVEL_CODE,
            "54,21,95,103,57,55,16,40,33,9,37,17,27,77,84,38,32,74,30,28,58,52,78,62,73,83,45,65,24,63,67,14,64,25,"
            "71,56,29,75,85,34,90,0,3,81,100,92,102,26,10,7,51,11,36,44,6,13,42,46,22,47,98,66,41,69,60,72,99,97,88,"
            "20,61,76,68,70,101,82,2,53,89,80,15,4,35,1,86,12,87,39,5,59,18,49,96,31,94,91,79,93,50,23,43,8,19,48"};
}

GameLogic::FirstLevel GameLogic::GetFirstExpertLevel() {
    return {GUIDE_LEVEL_CODE, GUIDE_LEVEL_CODE,
            "81,44,4,39,34,66,61,68,36,16,90,15,57,14,86,13,1,49,27,65,2,24,88,70,59,97,7,17,12,102,84,22,89,98,29,"
            "40,26,69,28,51,37,25,31,101,87,77,32,74,85,94,78,82,58,63,33,19,11,48,80,76,45,50,42,43,67,30,95,38,47,"
            "79,60,3,35,5,62,93,8,23,53,73,75,100,21,92,72,83,91,0,20,54,9,6,52,56,10,41,64,96,55,103,71,18,46,99"};
}

// An unknown number or a difficulty without a built-in deal gives nothing, and NewGame then falls
// back to a shuffle.
std::optional<GameLogic::FirstLevel> GameLogic::GetFirstLevel(int diff) {
    const std::optional<Difficulty> d = DifficultyFromNumber(diff);
    if (!d) return std::nullopt;
    switch (*d) {
        case ShareData::DIFFICULTY_10: return GetFirstSimpleLevel();
        case ShareData::DIFFICULTY_1: return GetFirstMediumLevel();
        case ShareData::DIFFICULTY_2: return GetFirstExpertLevel();
        default: return std::nullopt;
    }
}

// ---- new game, replay, redeal ----

void GameLogic::NewGame(GameType gameType, engine::DateTime gameDate) {
    Game* game = Variant();
    if (!game || game->isAutoPlay) return;
    type = gameType;
    date = gameDate;
    diffculty = ShareData::GetSettingDifficulty();
    GameSaveHelper::SetGameDifficulty();

    std::optional<std::vector<int>> ids;
    std::optional<int> code;
    // The daily case is tested first, so a daily game neither uses nor spends the built-in first
    // deal.
    if (type == GameType::Daily) {
        if (auto level = LevelManager::Instance().Daily(diffculty, date)) {
            ids = level->GetCardIds();
            code = level->Code;
        }
    } else if (PlayerManager::Instance().IsFirstPlay()) {
        if (auto first = GetFirstLevel(diffculty)) {
            ids = ParseCardIds(first->cards);
            code = first->code;
        }
        PlayerManager::Instance().UpdateFirstPlay(diffculty);
    } else if (auto level = LevelManager::Instance().Next(diffculty)) {
        ids = level->GetCardIds();
        code = level->Code;
    }

    // A level must be a permutation of this table's cards; anything else would
    // leave cards off the table or deal one twice.
    auto isPermutation = [](const std::vector<int>& v) {
        // Equal length, ids in range and no repeat together mean that each card occurs exactly
        // once. With four cards, 2,0,3,1 passes and 2,0,2,1 fails at the second 2.
        std::vector<char> seen(ShareData::cards.size(), 0);
        if (v.size() != seen.size()) return false;
        for (int id : v) {
            if (id < 0 || id >= static_cast<int>(seen.size()) || seen[id]) return false;
            seen[id] = 1;
        }
        return true;
    };
    if (ids && code && isPermutation(*ids)) {
        randoms = GetCardDatas(*ids);
        levelCode = *code;
    } else {
        if (ids) engine::Log::Error("NewGame: level ", code.value_or(0), " does not fit the table");
        engine::Log::Debug("NewGame randoms!");
        randoms = ShareData::GetCardDataList();
        Randomize(randoms);
    }
    SolitaireAnalytics::LevelStart(levelCode, static_cast<int>(type));
    // The callback may run after an ad has closed, so it looks the logic up again rather than
    // capturing this, which could be gone by then.
    ShowInterstitial([] {
        if (GameLogic* logic = GameLogic::Current()) logic->Redeal();
    });
}

void GameLogic::ReplayGame() {
    Game* game = Variant();
    // A freshly dealt table is still Started, so a replay has to wait until TestIfWon has moved it
    // to Playing.
    if (state != GameState::Playing && state != GameState::Complete) return;
    if (!game || game->isAutoPlay || randoms.empty()) return;
    SolitaireAnalytics::LevelReplay(levelCode, static_cast<int>(type));
    ShowInterstitial([] {
        if (GameLogic* logic = GameLogic::Current()) logic->Redeal();
    });
}

void GameLogic::Redeal() {
    // Has to come before DealNewGame: it clears the piles and puts the cards back on the deal pile
    // in the order of randoms.
    Reset();
    SetGameState(GameState::Started);
    if (Game* game = Variant()) game->DealNewGame();
    EventManager::Instance().StartCoroutine(PlayDealAudio());
}

void GameLogic::Reset() {
    isWin = false;
    if (ShareData::gameScore) ShareData::gameScore->Reset();
    if (ShareData::recordList) ShareData::recordList->Reset();
    if (ShareData::movingCards) ShareData::movingCards->Reset();
    // The piles are emptied before any card is added to the deal pile, or a card would be listed
    // on its old pile as well.
    for (Stack* s : ShareData::stacks)
        if (s) s->Reset();
    Game* game = Variant();
    Stack* deal = game ? game->GetDealStack() : nullptr;
    if (!deal) return;
    for (const Card::Data& d : randoms) {
        if (d.id < 0 || d.id >= static_cast<int>(ShareData::cards.size())) continue;
        Card* c = ShareData::cards[d.id];
        engine::Tweens::KillTarget(c);  // a card still flying from the last game lands here
        c->StopShake();
        c->Reset();
        c->state = Card::State::Idle;
        c->stack = nullptr;
        deal->AddCard(c);
        c->Flip(false, false);
    }
    // Spacing is worked out once, when the pile is complete, instead of after each card.
    deal->UpdateSpacing(false);
    for (Card* c : deal->cardList) {
        c->SetActive(true);
        // Making each card the last sibling in turn leaves the sibling order equal to the pile
        // order.
        c->SetAsLastSibling();
    }
}

void GameLogic::ShowInterstitial(std::function<void()> callback) {
    int threshold = AdConfig::GetRemoteInt("show_inti_after", 1);
    int started = PlayerManager::Instance().PlayTime();
    // With the default threshold of 1, a count of 1 goes straight to the callback and a count of 2
    // asks for an ad.
    if (started > threshold) {
        // On true the callback is left to AdSdk; calling it here as well could deal the table
        // twice.
        if (!AdSdk::ShowSmartInterstitial(started, {}, callback)) callback();
        return;
    }
    callback();
}

// ---- states and the win ----

void GameLogic::SetGameState(GameState newState) {
    // Posted before the field changes, so a listener that runs within the post reads the old value
    // in state and the new one in the message.
    EventManager::Instance().PostMessageData(MsgType::Game_StateChange, newState);
    state = newState;
}

void GameLogic::TestIfWon() {
    Game* game = Variant();
    // A won game stays complete: a late move message must not reopen it.
    if (isWin) return;
    if (!game || !game->WinTest()) {
        // This is also the step that takes a new deal from Started to Playing. The message is
        // posted on each call, even when play was already on.
        SetGameState(GameState::Playing);
        return;
    }
    // Set before the state is posted, so that a further TestIfWon set off by a listener returns at
    // once.
    isWin = true;
    SetGameState(GameState::Complete);
    if (ShareData::gameScore) ShareData::gameScore->AddExtraScore(diffculty);
    // LoadLatelyGame resumes nothing but a Playing save, so storing Complete keeps the won table
    // from coming back at the next start.
    GameSaveHelper::SetGameState(GameState::Complete);
    if (ShareData::recordList) ShareData::recordList->Reset();
    game->OnGameEnd();
}

// ---- save and resume ----

void GameLogic::Save() {
    // No game has begun, so the state is stored without a snapshot of the table.
    if (state == GameState::UnStart) {
        GameSaveHelper::SetGameState(state);
        return;
    }
    // The state goes into the snapshot's own commit: a state written apart
    // would, after a kill, mark an older table as the game in play. A
    // snapshot that cannot be taken leaves the previous save whole.
    GameSaveHelper::SaveGame(state);
}

void GameLogic::LoadLatelyGame() {
    GameState saved = GameSaveHelper::GetGameState();
    GameState result = GameState::UnStart;
    // Started and Complete saves are not resumed either; both end as UnStart.
    if (saved == GameState::Playing) {
        // A save that cannot be used is no saved game: the table starts empty.
        result = Load() ? GameState::Playing : GameState::UnStart;
    }
    SetGameState(result);
}

std::vector<int> GameLogic::GetRandomCardIds() const {
    std::vector<int> ids;
    ids.reserve(randoms.size());
    for (const auto& d : randoms) ids.push_back(d.id);
    return ids;
}

std::vector<Card::Data> GameLogic::GetCardDatas(const std::vector<int>& cardIds) {
    std::vector<Card::Data> out;
    out.reserve(cardIds.size());
    // Ids without a card are skipped, so the result can be shorter than the input. NewGame and
    // Load both make sure of a full permutation beforehand.
    for (int id : cardIds)
        if (id >= 0 && id < static_cast<int>(ShareData::cards.size()) && ShareData::cards[id])
            out.push_back(ShareData::cards[id]->GetData());
    return out;
}

// Changes nothing on the table, so Load can call it for the save itself and again for each redo
// entry. The first rule that fails is logged and ends the check.
bool GameLogic::IsUsable(const GameSaveData& save) const {
    const int cardCount = static_cast<int>(ShareData::cards.size());
    const int stackCount = static_cast<int>(ShareData::stacks.size());
    auto fail = [](const std::string& why) {
        engine::Log::Error("GameLogic Load: the saved game cannot be used: ", why);
        return false;
    };
    if (static_cast<int>(save.stacks.size()) != stackCount) return fail("wrong number of piles");
    if (static_cast<int>(save.cardState.size()) != cardCount) return fail("wrong number of card states");
    // Counts how often each card turns up across the piles. A second sighting fails at once and a
    // count left at 0 fails afterwards, so every card lies on exactly one pile.
    std::vector<int> seen(cardCount, 0);
    for (const auto& pile : save.stacks)
        for (int id : pile) {
            if (id < 0 || id >= cardCount) return fail("a pile names a card that does not exist");
            if (++seen[id] > 1) return fail("a card lies on two piles");
        }
    if (std::count(seen.begin(), seen.end(), 0) != 0) return fail("a card lies on no pile");
    for (int s : save.cardState)
        if (s < Card::FACED_DOWN || s > Card::INVISBLE) return fail("an unknown card state");
    std::vector<int> dealt(cardCount, 0);
    if (static_cast<int>(save.randomCards.size()) != cardCount) return fail("the deal order has the wrong length");
    for (int id : save.randomCards) {
        // The increment yields the old count, 0 at the first sighting and 1 at the second, so a
        // repeat fails. As the length already matches, no card can be missing either.
        if (id < 0 || id >= cardCount || dealt[id]++) return fail("the deal order is not a permutation of the cards");
    }
    // A game is dealt in one mode for good; start-up installs the saved one,
    // so any other answer means the keys disagree with the cards.
    if (!IsPlayableMode(static_cast<int>(save.gameSelected))) return fail("it names no mode to play it in");
    if (save.gameSelected != GameSaveHelper::CurrentGameSelected()) return fail("it was saved in another mode");
    if (save.isWin) return fail("a won game is not a game in play");
    // Left until last so that the variant is given ids and card states already known to be in
    // range. An empty answer means it accepts the table.
    if (Game* game = Variant()) {
        if (std::string why = game->SavedTableFault(save.stacks, save.cardState); !why.empty()) return fail(why);
    }
    // The undo history is checked by RecordList::Load, before anything is applied.
    return true;
}

bool GameLogic::Load() {
    auto save = GameSaveData::Load();
    if (!save) return false;  // GameSaveData has said why
    if (!IsUsable(*save)) return false;
    // This is the last step that can refuse the save; piles, cards and score stay as they were
    // until it has passed.
    if (!ShareData::recordList || !ShareData::recordList->Load(save->records)) return false;
    ShareData::recordList->redo.clear();
    for (const RedoSaveData& r : save->redo) {
        // Every entry must be a whole table of this game; one that is not
        // drops the list (the game itself still resumes).
        GameSaveData table = *save;
        table.stacks = r.stacks;
        table.cardState = r.cardState;
        if (!IsUsable(table) || !ShareData::recordList->Append(r.record)) {
            engine::Log::Error("GameLogic Load: the saved redo list is dropped");
            // Loading the records again brings the undo list back to its saved content, whatever
            // the refused entry left behind.
            ShareData::recordList->Load(save->records);
            ShareData::recordList->redo.clear();
            break;
        }
        // Append was needed to test the record against the history. An undone move belongs to the
        // redo list, so it is taken off the undo list again.
        ShareData::recordList->records.pop_back();
        ShareData::recordList->redo.push_back(r);
    }
    if (ShareData::gameScore) {
        // Neither figure goes below 0 in play.
        ShareData::gameScore->score = std::max(0, save->score);
        ShareData::gameScore->step = std::max(0, save->step);
        std::int64_t t = 0;
        try {
            // Receives the number of characters read: "90" is used up whole and counts, while
            // "90s" stops after 2 of 3 and becomes 0. Text without a number, or one too large,
            // throws and also gives 0.
            size_t used = 0;
            t = std::stoll(save->time, &used);
            if (used != save->time.size() || t < 0) t = 0;
        } catch (...) {
            t = 0;
        }
        ShareData::gameScore->time = t;
    }
    // isWin first: piles of a won game load hidden.
    isWin = save->isWin;
    // IsUsable has matched both counts to the table, so the indexes in these two loops stay in
    // range.
    for (size_t i = 0; i < save->cardState.size(); ++i) ShareData::cards[i]->Load(save->cardState[i]);
    for (size_t i = 0; i < save->stacks.size(); ++i) ShareData::stacks[i]->Load(save->stacks[i]);
    // A save without a date leaves the present one in place.
    if (save->date) date = *save->date;
    type = save->type;
    levelCode = save->levelCode;
    randoms = GetCardDatas(save->randomCards);
    // The mode the save was dealt in decides, not a key written since.
    diffculty = DifficultyOfMode(save->gameSelected);
    return true;
}

// Shuffles in place from the end towards the front. Each step draws from the positions not yet
// settled, 0 to i, so the cards already placed behind i stay where they are and none is lost or
// doubled.
void GameLogic::Randomize(std::vector<Card::Data>& cards) {
    const int n = static_cast<int>(cards.size());
    if (n < 2) return;
    std::mt19937_64 rng = MakeRng();
    auto below = [&rng](int bound) { return static_cast<int>(std::uniform_int_distribution<int>(0, bound - 1)(rng)); };
    // The last place has no later neighbour to compare with, so it is filled by a plain draw
    // before the loop.
    std::swap(cards[n - 1], cards[below(n)]);
    for (int i = n - 2; i >= 1; --i) {
        int b = below(i + 1);
        // Neighbours of the deal order rarely share rank or colour: up to nine redraws.
        for (int redraw = 0; redraw < 9; ++redraw) {
            const Card::Data& next = cards[i + 1];
            // Both rank and colour have to differ: beside a red 7, a black 9 is taken, while a
            // black 7 or a red 9 is drawn again. The ninth redraw is kept without a test, so the
            // loop ends even when no remaining card fits.
            if (cards[b].rank != next.rank && cards[b].color != next.color) break;
            b = below(i + 1);
        }
        std::swap(cards[i], cards[b]);
    }
}
