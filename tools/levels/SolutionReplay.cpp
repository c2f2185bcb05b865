/*
 * Plays a stored move list on the rules engine's process-wide table and answers with the reason it
 * fails, or an empty text when it ends won. The constructor resets the shared engine state and
 * installs one variant; Check then deals the given cards, hands the moves one by one to Play and
 * calls Settle after each, so a move is judged only when earlier deals and transfers have
 * finished. Error lines the engine logs reach errors_ through a sink that points at this object,
 * and they fail the check too.
 */
#include "tools/levels/SolutionReplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "flow/autoplay/MoveRecord.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Brisko.h"
#include "rules/CardEncoding.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Spider.h"
#include "rules/Stack.h"
#include "rules/TableSetup.h"

namespace levels {
namespace {

// Every timed step of a deal or transfer waits at least one frame, so long
// frames finish them in as few frames as they have steps.
constexpr engine::Micros kFrame = 1000000;
// At one second a frame, Settle lets 20000 virtual seconds pass before it reports a table that
// keeps moving.
constexpr int kMaxFrames = 20000;

std::string MoveName(int index, const std::string& text) {
    return "move " + std::to_string(index + 1) + " '" + text + "'";
}

}  // namespace

// The shared state is cleared first, then the screen, settings and difficulty are put in place,
// and only then is the table installed on top of them.
SolutionReplay::SolutionReplay(int difficulty) : difficulty_(difficulty) {
    ShareData::ResetAll();
    EventManager::ResetInstance();
    engine::Engine::Reset();
    engine::PlayerPrefs::UseMemory();
    engine::Device::Reset();
    engine::Device::SetScreenSize(ShareData::RESOURCE_SCREEN_WIDTH, ShareData::RESOURCE_SCREEN_HEIGHT);
    // The solutions assume the default rules: no developer shortcuts and
    // deals allowed onto empty piles.
    SettingManager::SetDeveloperMode(false);
    // The sink captures this, so it must not outlive the object; the destructor replaces it with
    // an empty one.
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, difficulty);

    canvas_ = std::make_unique<engine::Canvas>();
    canvas_->SetScreenSize(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
    canvas_->SetReferenceResolution(ShareData::GetReferenceScreenWidth(), ShareData::GetReferenceScreenHeight());
    ShareData::SetGameTableSize(1, {});
    engine::Node* table = canvas_->CreateChild<engine::Node>("GameCardTable");
    engine::Node* dragLayer = canvas_->CreateChild<engine::Node>("GameMoveCardParent");
    std::unique_ptr<Game> game;
    if (rules::IsBriskoDifficulty(difficulty)) game = std::make_unique<Brisko>();
    else game = std::make_unique<Spider>();
    // Ownership of the game passes to the installed table here; game_ is only a borrowed pointer
    // to it.
    game_ = InstallTable(std::move(game), table, dragLayer, false, std::make_unique<GameLogic>());

    // The game's after-move handler runs the variant's after-move test on
    // every move message: the player's moves, the end of a deal, the end of
    // a run transfer.
    EventManager::Instance().AddListener(MsgType::Game_Card_Move, [this](const Message&) { AfterMove(); });
}

SolutionReplay::~SolutionReplay() {
    ShareData::ResetAll();
    canvas_.reset();
    EventManager::ResetInstance();
    engine::Engine::Reset();
    engine::Log::SetSink({});
}

int SolutionReplay::CardCount() const { return static_cast<int>(ShareData::cards.size()); }

void SolutionReplay::AfterMove() {
    // Without animation the move message arrives inside the move operation,
    // before the uncovered card is turned; the game sees it after the turn.
    if (inMove_) {
        afterMovePending_ = true;
        return;
    }
    game_->TestAfterMove();
}

// At rest means no automatic play, no scheduled step, no running tween and every card idle. The
// test comes before the frame, so a table already at rest costs no virtual time.
bool SolutionReplay::Settle() {
    auto& e = engine::Engine::Current();
    for (int frames = 0; frames < kMaxFrames; ++frames) {
        bool moving = game_->isAutoPlay || e.scheduler.Count() != 0 || e.tweens.ActiveCount() != 0;
        for (size_t i = 0; !moving && i < ShareData::cards.size(); ++i) moving = !ShareData::cards[i]->IsIdel();
        if (!moving) return true;
        e.Frame(kFrame);
    }
    return false;
}

std::string SolutionReplay::Check(const std::vector<int>& cards, const std::vector<std::string>& moves) {
    errors_.clear();
    const int n = CardCount();
    std::vector<char> seen(static_cast<size_t>(n), 0);
    if (static_cast<int>(cards.size()) != n) return "the deal has " + std::to_string(cards.size()) + " cards, not " + std::to_string(n);
    // With the count already equal to n, ids in range and without repeats must cover all of them:
    // for n = 3, {0, 2, 2} fails at the second 2.
    for (int id : cards) {
        if (id < 0 || id >= n || seen[static_cast<size_t>(id)]) return "the deal is not a permutation of the card ids";
        seen[static_cast<size_t>(id)] = 1;
    }

    GameLogic* logic = GameLogic::Current();
    // The order must be in place before Redeal, which starts the deal that Settle then runs to its
    // end.
    logic->randoms = GameLogic::GetCardDatas(cards);
    logic->Redeal();
    if (!Settle()) return "the opening deal never came to rest";

    for (size_t k = 0; k < moves.size(); ++k) {
        const int index = static_cast<int>(k);
        // Moves left over after the win make the solution invalid, so the win is tested before
        // each move and not only at the end.
        if (game_->WinTest()) return "the game is already won before " + MoveName(index, moves[k]);
        std::string why = Play(moves[k]);
        if (why.empty() && !Settle()) why = "the table never came to rest";
        // errors_ is emptied only at the start of Check, so an error logged during the opening
        // deal is reported with the first move.
        if (why.empty() && !errors_.empty()) why = "the rules engine reported: " + errors_.front();
        if (!why.empty()) return MoveName(index, moves[k]) + ": " + why;
    }
    if (!game_->WinTest()) {
        int full = 0;
        for (int id : game_->GetFoundationStackIDs()) full += !ShareData::stacks[static_cast<size_t>(id)]->IsEmpty();
        return "after the last move the game is not won (" + std::to_string(full) + " of " +
               std::to_string(game_->GetFoundationStackIDs().size()) + " runs are on the foundations)";
    }
    return {};
}

// Plays one move text and returns why it was refused, or an empty text. A stock deal settles in
// here because its result is checked at once; a card move leaves the settling to Check.
std::string SolutionReplay::Play(const std::string& text) {
    std::optional<MoveRecord> r = MoveRecord::Parse(text);
    // The game's reader is lenient ("T:x" reads as a move from pile 0); a
    // stored solution must say exactly what it means.
    if (!r || (r->type != MoveRecord::MoveCard && r->type != MoveRecord::DealCard) || r->ToMoveText() != text)
        return "not a move text";
    const int stackCount = static_cast<int>(ShareData::stacks.size());
    auto pile = [&](int id) { return ShareData::stacks[static_cast<size_t>(id)]; };

    if (r->type == MoveRecord::DealCard) {
        const int s = r->fromStackId;
        int next = -1;
        const auto& stock = game_->GetMainStackIDs();
        // The stock deals from the last pile in the list that still has cards: with piles 10, 11
        // and 12 and 12 empty, only a deal from 11 is accepted.
        for (auto it = stock.rbegin(); it != stock.rend(); ++it)
            if (!pile(*it)->IsEmpty()) {
                next = *it;
                break;
            }
        if (next < 0) return "the stock is empty";
        if (s != next) return "the next deal comes from stock pile " + std::to_string(next);
        const int before = pile(s)->GetSize();
        int answer = game_->MainStackTouch();
        if (answer != 1) return "the stock refused to deal (answer " + std::to_string(answer) + ")";
        if (!Settle()) return "the deal never came to rest";
        // An accepted touch is not proof enough; the pile must also have shrunk once the timed
        // deal is over.
        if (pile(s)->GetSize() >= before) return "stock pile " + std::to_string(s) + " did not deal";
        return {};
    }

    const int f = r->fromStackId, i = r->fromStackIndex, t = r->toStackId;
    const int last = game_->GetLastTableauId();
    // The index is checked against the stacks present as well as the last tableau id, since pile()
    // does no range check of its own.
    if (f < 0 || f > last || f >= stackCount) return "pile " + std::to_string(f) + " is not a tableau pile";
    if (t < 0 || t > last || t >= stackCount) return "pile " + std::to_string(t) + " is not a tableau pile";
    if (f == t) return "the cards would stay on their pile";
    Stack* from = pile(f);
    Stack* to = pile(t);
    Card* card = from->GetCard(i);
    if (!card)
        return "pile " + std::to_string(f) + " has no card " + std::to_string(i) + " (it holds " +
               std::to_string(from->GetSize()) + ")";
    // The player's pick-up and drop tests, as the table input applies them.
    if (!game_->AddCardToMovementTest(card))
        return "card " + std::to_string(i) + " of pile " + std::to_string(f) + " cannot be picked up";
    if (!card->Test(to))
        return "card " + std::to_string(i) + " of pile " + std::to_string(f) + " cannot go on pile " + std::to_string(t);
    MovingCards* group = ShareData::movingCards;
    group->Reset();
    group->Add(card);
    // The flag covers exactly the call that sends the move message, so AfterMove only notes it.
    // The after-move test then runs below, with the uncovered card turned and the moving group
    // emptied.
    inMove_ = true;
    group->MoveToDestination(to, false);
    inMove_ = false;
    group->Reset();
    if (afterMovePending_) {
        afterMovePending_ = false;
        game_->TestAfterMove();
    }
    return {};
}

}  // namespace levels
