/*
 * Drives one game's outer flow: start-up and resume, mode changes and new games, undo and redo,
 * the win, the played-out winning line, and the layout for orientation, banner and theme. Start
 * registers the message handlers and launches the start-up routine; from then on work arrives as
 * EventManager messages, SDK callbacks or app notifications. Anything that spans frames runs as a
 * routine owned by this object, so the destructor can stop it. The table itself is shared state in
 * ShareData and GameLogic::Current(), either of which may be empty, hence the null checks.
 * gameSelected decides which variant CreateGame builds, and a variant has to be installed before
 * NewGame can deal on it.
 */
#include "flow/GameManager.h"

#include "engine/store/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "rules/Card.h"
#include "rules/Stack.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <future>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Device.h"
#include "flow/GameLogic.h"
#include "flow/autoplay/AutoPlay.h"
#include "flow/solver/TablePosition.h"
#include "flow/solver/WinnableWatch.h"
#include "solver/Solver.h"
#include "flow/save/GameSaveHelper.h"
#include "flow/table/GameController.h"
#include "player/DataThemeList.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Brisko.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/Stack.h"
#include "rules/GameScore.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Spider.h"
#include "services/AdLogicManager.h"
#include "services/AdSdk.h"
#include "services/selfad/SelfAdWrapper.h"
#include "services/RateController.h"
#include "services/SolitaireAnalytics.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "present/sound/SoundManager.h"
#include "engine/core/World.h"
#include "engine/platform/ScreenOrientation.h"
#include "player/Difficulty.h"

namespace {

// Kept as integer kinds because screenOrientation_ is stored and compared in that form, next to
// kinds reported by the device.
constexpr int kPortrait = engine::ToKind(engine::ScreenOrientation::Portrait);
constexpr int kLandscapeLeft = engine::ToKind(engine::ScreenOrientation::LandscapeLeft);
}  // namespace

// The world takes ownership. The returned pointer is borrowed and dangles once Destroy has dropped
// the manager.
GameManager* GameManager::Create(GameScene& scene) {
    return &engine::World::Put(std::unique_ptr<GameManager>(new GameManager(scene)));
}
// Dereferences the lookup without a test, so code that may run before Create or after Destroy has
// to ask HasInstance first, as the closure in HandleNewGameRequest does.
GameManager& GameManager::Instance() { return *engine::World::Find<GameManager>(); }
bool GameManager::HasInstance() { return engine::World::Has<GameManager>(); }
void GameManager::Destroy() { engine::World::Drop<GameManager>(); }

GameManager::GameManager(GameScene& scene) : scene_(scene) {
    engine::Log::Debug("LoadingScene show");
    SolitaireAnalytics::Init();
    // A tenth of an inch in pixels, rounded up, so a drag needs about the same finger travel on
    // each screen: 160 dpi gives 16 pixels, 96 dpi gives 9.6 and so 10.
    engine::PointerInput::SetDragThreshold(std::ceil(engine::Device::Dpi() / 10.0f));
    gameSelected = StoredModeOrDefault(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 2));
    engine::Log::Debug("current gameSelected : ", ToString(gameSelected));
    controller_ = std::make_unique<GameController>(scene_.canvas.get());
    // The provider looks the manager up on each call instead of capturing this, because the helper
    // can keep it after the manager is gone; it then answers Medium.
    GameSaveHelper::SetGameSelectedProvider([] {
        return GameManager::HasInstance() ? GameManager::Instance().gameSelected : GameSelected::Medium;
    });
}

// The body runs before the members are destroyed, which is why the cancel flag is raised here: a
// future from std::async blocks in its destructor until its task ends, and an uncancelled search
// could hold up the quit for its whole budget.
GameManager::~GameManager() {
    // The line search's future, destroyed with the members, then waits only
    // for the search to notice.
    *lineCancel_ = true;
    // Its routines run on this object, so they end with it; a start-up cut
    // short by a quit still commits what it stored while the store is open.
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.StopOwner(this);
    // The services may outlive the game; their callbacks must not reach it.
    AdSdk::checkShowBannerCallback = nullptr;
    AdSdk::checkShowSelfAdCallback = nullptr;
    AdSdk::bannerStateCallback = nullptr;
}

// A second call does nothing. Without the flag the listeners would be registered twice, and one
// press of undo would take back two moves.
void GameManager::Start() {
    if (started_) return;
    started_ = true;
    FixRatedState();
    RegisterHandlers();
    engine::Engine::Current().StartRoutine(DoInitGame(), this);
}

// Acts from a PlayTime of 5 upwards. It runs once, from Start, so a player who passes the limit
// during a session is marked at the next start.
void GameManager::FixRatedState() {
    if (PlayerManager::Instance().PlayTime() > 4 && !RateController::Instance().IsRated())
        RateController::Instance().SetRated();
}

void GameManager::RegisterHandlers() {
    auto& bus = EventManager::Instance();
    bus.AddListener(MsgType::UI_Menu_Undo, [this](const Message&) { HandleEventUndo(); });
    bus.AddListener(MsgType::UI_Menu_Redo, [this](const Message&) { HandleEventRedo(); });
    bus.AddListener(MsgType::UI_Menu_Hit, [this](const Message&) { controller_->HintRequest(); });
    bus.AddListener(MsgType::UI_Menu_Replay, [](const Message&) {
        if (GameLogic* l = GameLogic::Current()) l->ReplayGame();
    });
    bus.AddListener(MsgType::UI_Menu_NewGame, [this](const Message&) { HandleNewGameRequest(); });
    bus.AddListener(MsgType::UI_Setting_WinnableMark_Changed, [this](const Message&) {
        controller_->SetWinnableOn(SettingManager::Instance().IsWinnableMark());
    });
    bus.AddListener(MsgType::Game_Card_Move, [this](const Message&) { HandleEventAfterCardMove(); });
    // The payload may be a plain int or a MyOrientation, so both are tried. An int is cast only
    // within 0 to 2, and a message carrying neither is ignored.
    bus.AddListener(MsgType::UI_Setting_Orientation_Changed, [this](const Message& m) {
        const int* v = m.Get<int>();
        const MyOrientation* o = m.Get<MyOrientation>();
        if (o) ChangeOrientationOnSetting(*o);
        else if (v && *v >= 0 && *v <= 2) ChangeOrientationOnSetting(static_cast<MyOrientation>(*v));
    });
    bus.AddListener(MsgType::UI_Setting_CardFace_Changed, [this](const Message&) { UpdateCardStyle(); });
    // Handedness moves the table in landscape, so the current orientation is laid out again with
    // the new setting.
    bus.AddListener(MsgType::UI_Setting_LeftHand_Changed, [this](const Message&) { ChangeOrientation(myOrientation); });
    bus.AddListener(MsgType::UI_Setting_AutoHint_Changed, [this](const Message&) {
        controller_->StopAllHint();
        controller_->StartAutoHint();
    });
    // The message may carry the day to play; without one the current date is used. The mode comes
    // from the settings, as for a normal game.
    bus.AddListener(MsgType::UI_Menu_DailyGame, [this](const Message& m) {
        const engine::DateTime* d = m.Get<engine::DateTime>();
        StartNewGame(static_cast<GameSelected>(SettingManager::Instance().GetGameSelected()),
                     d ? *d : engine::DateTime::Now(), GameType::Daily);
    });
    bus.AddListener(MsgType::UI_RestrictedDeal_Tip, [](const Message&) {
        std::string tip = I18NManager::Instance().Localize("option.dealTip");
        if (!tip.empty()) UIManager::Instance().Show("UIToast", tip);
    });
    bus.AddListener(MsgType::UI_Theme, [this](const Message&) {
        UpdateGameTheme();
        UpdateCardStyle();
    });
    bus.AddListener(MsgType::Game_AutoPlay, [this](const Message&) { HandleAutoPlay(); });
}

// Start-up runs in a fixed order: orientation, a pause, canvas and table sizes, theme, the variant
// with its cards, the bars, and the ads last. The sizes come before the variant because its piles
// are laid out within them.
engine::Routine GameManager::DoInitGame() {
    initializing_ = true;
    {
        // The start-up's writes (the defaults, the first deal, statistics) are
        // committed together when the table is ready; one durable commit keeps a
        // busy disk from slowing the start.
        engine::SaveBatch batch;
        // Orientation set-up.
        myOrientation = SettingManager::Instance().GetScreenOrientation();
        // Only an explicit Landscape starts sideways. Auto begins as portrait, and
        // OnDeviceOrientationChange turns it once the device reports a landscape kind.
        screenOrientation_ = myOrientation == MyOrientation::Landscape ? kLandscapeLeft : kPortrait;
        engine::Device::SetScreenOrientation(screenOrientation_);
        // The screen size is read after this wait, when the orientation requested above has had
        // time to take effect. Reading it at once could pick up the width and height from before
        // the turn.
        co_await engine::WaitSeconds{1};
        UIManager::Instance().ChangeUIOrientation(IsLandscape());
        UpdateReferenceResolution();
        SetupGameTableSize(true);

        UpdateGameTheme();
        // Read once and kept, because the two tests below have to agree: a first play installs an
        // empty table and then deals on it, while any other start tries to bring back the saved
        // game.
        bool firstPlay = PlayerManager::Instance().IsFirstPlay();
        if (firstPlay) InitGameController(false);
        else InitGameControllerResuming();
        UIManager::Instance().Show("UITop");
        UIManager::Instance().Show("UIMenu");
        if (firstPlay)
            StartNewGame(static_cast<GameSelected>(SettingManager::Instance().GetGameSelected()), engine::DateTime::Now(),
                         GameType::Normal);
        initializing_ = false;
    }
    // The batch has closed by now, so the ad start-up neither delays the commit nor competes with
    // the first frames of the table.
    co_await engine::WaitSeconds{1};
    SetupAdSdk();
}

// The callbacks are in place before the ad manager is initialised, so a banner that appears during
// initialisation is already reported to OnBannerState. They hold this, and the destructor clears
// them.
void GameManager::SetupAdSdk() {
    AdSdk::SetOrientation(IsLandscape(), false, false, 3.0f);
    // Evaluated at each check, not once here, so banners follow later orientation changes without
    // being set up again.
    AdSdk::checkShowBannerCallback = [this] { return myOrientation != MyOrientation::Landscape; };
    AdSdk::checkShowSelfAdCallback = [this] { return myOrientation != MyOrientation::Landscape; };
    AdSdk::bannerStateCallback = [this](bool visible) { OnBannerState(visible); };
    // Reminders always on, with the built-in texts.
    NotificationSettingCallback reminders = [] { return KivNotificationSetting{true, ""}; };
    AdLogicManager::Instance().InitWithCmpCheck(scene_.canvas.get(), reminders, PlayerManager::Instance().PlayTime() < 2,
                                                true, false);
}

// ---- modes and new games ----

std::unique_ptr<Game> GameManager::CreateGame() {
    // A mode without a difficulty yields null, and InitGameController then leaves the installed
    // table as it is.
    std::optional<Difficulty> d = DifficultyOf(gameSelected);
    if (!d) return nullptr;
    // The setting is written before the variant is constructed, so code that reads the difficulty
    // during set-up sees the new one.
    SettingManager::Instance().SetDifficulty(ToSettingCode(*d));
    if (IsBrisko(*d)) return std::make_unique<Brisko>();
    return std::make_unique<Spider>();
}

// Ownership of the variant passes to the controller. The card style is applied after Init because
// it is set on the cards in ShareData::cards, which belong to the table just installed.
void GameManager::InitGameController(bool loadGame) {
    std::unique_ptr<Game> game = CreateGame();
    if (!game) return;
    controller_->Init(std::move(game), IsLandscape(), loadGame);
    UpdateCardStyle();
    controller_->StopAllHint();
}

void GameManager::InitGameControllerResuming() {
    // The mode keys are written at once by a new deal, the game itself only
    // at a pause: after a kill in between they name another mode than the
    // saved cards. The saved game is played in the mode it was saved with.
    const GameSelected chosen = gameSelected;
    // Taken before the key is overwritten below, so a resume that fails can put it back. Being
    // optional, it can also restore the state of having no key.
    const std::optional<int> difficultyKey = GameSaveHelper::StoredGameDifficulty();
    const GameSelected saved = GameSaveHelper::SavedModeToResume();
    if (saved != GameSelected::Undefined) {
        gameSelected = saved;
        // The variant colours its cards from this key while it is installed.
        GameSaveHelper::SetGameDifficultyUnsaved(DifficultyOfMode(saved));
    }
    InitGameController(true);
    GameLogic* logic = GameLogic::Current();
    // Playing is the sign that saved cards were really loaded. Only then is the mode key
    // corrected: if the key said Simple and the save was Medium, Medium is now written, so key and
    // table agree at the next start.
    if (logic && logic->state == GameState::Playing) {
        if (gameSelected != chosen) PlayerPrefsHelper::SaveInt(PrefsKey::Player_GameSelected, static_cast<int>(gameSelected));
        return;
    }
    // No saved game after all: back to the mode and keys as they were.
    if (saved == GameSelected::Undefined) return;
    // The attempt failed after the key had been changed for it. The key goes back first, because
    // the reinstall below may read it.
    GameSaveHelper::RestoreGameDifficultyUnsaved(difficultyKey);
    if (gameSelected != chosen) {
        gameSelected = chosen;
        InitGameController(false);
    }
}

// Counts the game on the table as lost if it was begun and not won. Callers use it just before
// that game is given up, while mode and difficulty still describe it. A failure is logged and
// swallowed so that it cannot block the next deal.
void GameManager::UpdateStatistics() {
    try {
        PlayerManager& pm = PlayerManager::Instance();
        pm.GetStatistics().UpdatePlayTime();
        GameLogic* logic = GameLogic::Current();
        if (logic && logic->state != GameState::UnStart && !logic->isWin)
            pm.UpdateStatistics(gameSelected, GameSaveHelper::GetGameDifficulty(), false, 0, 0, 0);
    } catch (const std::exception& e) {
        engine::Log::Error("UpdateStatistics error:", e.what());
    }
}

void GameManager::StartNewGame(GameSelected selected, engine::DateTime date, GameType type) {
    // A deal, transfer or playback under way refuses the new game; it must not
    // count a loss and a game started either.
    if (IsAutoPlay()) return;
    // Has to come before the mode changes: the loss belongs to the old mode, and gameSelected is
    // what it is booked under.
    UpdateStatistics();
    // The variant is replaced only for a playable mode that differs from the current one. Choosing
    // Medium while Medium is installed goes straight to NewGame, and an unplayable value deals
    // again in the current mode.
    if (IsPlayableMode(static_cast<int>(selected)) && selected != gameSelected) {
        gameSelected = selected;
        PlayerPrefsHelper::SaveInt(PrefsKey::Player_GameSelected, static_cast<int>(selected));
        InitGameController(false);
    }
    if (GameLogic* logic = GameLogic::Current()) logic->NewGame(type, date);
}

// ---- moves, undo, the win ----

namespace {

// The table as it stands, with the newest history entry: what redo brings back.
RedoSaveData TableSnapshot() {
    RedoSaveData d;
    // Missing stacks and cards still get a placeholder, so position i in the snapshot matches
    // position i on the table. Redo depends on this when it compares sizes and restores by index.
    for (Stack* s : ShareData::stacks) d.stacks.push_back(s ? s->GetSaveData() : std::vector<int>{});
    for (Card* c : ShareData::cards) d.cardState.push_back(c ? c->GetSaveState() : Card::INVISBLE);
    if (ShareData::recordList && !ShareData::recordList->records.empty()) {
        std::vector<RecordSaveData> all = ShareData::recordList->GetSaveData();
        d.record = all.back();
    }
    if (GameScore* s = ShareData::gameScore) {
        d.score = s->GetScore();
        d.step = s->GetStep();
        d.time = s->GetTime();
    }
    return d;
}

// Shared guard for both directions. A won table, one being played automatically, and one not yet
// started or already complete all refuse.
bool CanUndoOrRedo() {
    GameLogic* logic = GameLogic::Current();
    Game* game = ShareData::currentGame;
    if (!logic || !game || logic->isWin || game->isAutoPlay) return false;
    return logic->state != GameState::UnStart && logic->state != GameState::Complete;
}

}  // namespace

// Each undo pushes the table as it was before it. After three moves and two undos the redo list
// holds the table after move 3, then after move 2; redo takes from the back, so move 2 returns
// first.
void GameManager::HandleEventUndo() {
    if (!CanUndoOrRedo() || !ShareData::recordList || ShareData::recordList->records.empty()) return;
    RedoSaveData before = TableSnapshot();
    // Undo does not add an entry, so what redo keeps survives it.
    std::vector<RedoSaveData> redo = std::move(ShareData::recordList->redo);
    // A refused undo adds no snapshot and leaves the score alone. The snapshot was taken before
    // the score's own Undo, so redo brings back the earlier score, steps and time.
    if (ShareData::recordList->Undo()) {
        SoundManager::Instance().PlaySound(SoundRes::undo);
        controller_->StopAllHint();
        if (ShareData::gameScore) ShareData::gameScore->Undo();
        redo.push_back(std::move(before));
    }
    // Runs whether or not the undo succeeded, since the list was moved out above and would
    // otherwise be lost.
    ShareData::recordList->redo = std::move(redo);
}

void GameManager::HandleEventRedo() {
    RecordList* history = ShareData::recordList;
    if (!CanUndoOrRedo() || !history || history->redo.empty()) return;
    RedoSaveData d = std::move(history->redo.back());
    history->redo.pop_back();
    // Restoring goes by index, so a snapshot from a table with other stack or card counts cannot
    // be applied. It has already been popped and is dropped, with the table unchanged.
    if (d.stacks.size() != ShareData::stacks.size() || d.cardState.size() != ShareData::cards.size()) return;
    std::vector<RedoSaveData> rest = std::move(history->redo);
    // The history entry goes in before any card is touched, so a refusal leaves the table as it
    // was. The older snapshots continue from this one, so they are discarded too. On success they
    // are put back, because appending a move must not cost the remaining redo steps.
    if (!history->Append(d.record)) {
        history->redo.clear();
        return;
    }
    history->redo = std::move(rest);
    controller_->StopAllHint();
    controller_->ResetTappedCard();
    // The undo's cards may still be on their way back: they land first.
    for (Card* c : ShareData::cards)
        if (c) engine::Tweens::KillTarget(c, true);
    // Three passes, in this order: reset all stacks, restore the cards' own states, then let the
    // stacks take their cards. Loading stack by stack without the reset could leave a card listed
    // in two piles.
    for (Stack* s : ShareData::stacks)
        if (s) s->Reset();
    for (size_t i = 0; i < d.cardState.size(); ++i)
        if (ShareData::cards[i]) ShareData::cards[i]->Load(d.cardState[i]);
    for (size_t i = 0; i < d.stacks.size(); ++i)
        if (ShareData::stacks[i]) ShareData::stacks[i]->Load(d.stacks[i]);
    // The values are set directly and not counted as a new move. The clock goes back as well: undo
    // at 90 seconds, redo at 95, and the time reads 90 again.
    if (GameScore* s = ShareData::gameScore) {
        s->score = d.score;
        s->step = d.step;
        s->time = d.time;
    }
    SoundManager::Instance().PlaySound(SoundRes::place_card);
}

void GameManager::HandleEventAfterCardMove() {
    GameLogic* logic = GameLogic::Current();
    Game* game = ShareData::currentGame;
    if (!logic || !game) return;
    // Remembered before TestIfWon so that the change from not won to won can be told apart from a
    // table that was already won.
    const bool wasWon = logic->isWin;
    if (!wasWon) {
        game->TestAfterMove();
        // The clock starts with the first move, not with the deal; later moves find it running.
        if (!controller_->startTimer) controller_->StartTimer();
    }
    logic->TestIfWon();
    // Only the move that wins runs the win sequence: two runs can reach their
    // foundations together, and each announces its move.
    if (!wasWon && logic->isWin && showingLine_) {
        // The shown line's win: the table stays won, but it is not the player's.
        controller_->StopAllHint();
        controller_->StopTimer();
        return;
    }
    if (!wasWon && logic->isWin) {
        controller_->StopAllHint();
        GameWin();
        // Recorded after GameWin and only for the player's own win, since a shown line has
        // returned above.
        if (!PlayerManager::Instance().IsFirstCompleted()) PlayerManager::Instance().UpdateFirstComplete(logic->diffculty);
    }
}

void GameManager::GameWin() {
    controller_->StopTimer();
    GameLogic* logic = GameLogic::Current();
    int d = GameSaveHelper::GetGameDifficulty();
    GameScore* s = ShareData::gameScore;
    int score = s ? s->GetScore() : 0;
    int steps = s ? s->GetStep() : 0;
    // The 64-bit time is capped before narrowing: 3,000,000,000 becomes 2,147,483,647 instead of
    // wrapping to a negative number.
    int time = s ? static_cast<int>(std::min<std::int64_t>(s->GetTime(), std::numeric_limits<int>::max())) : 0;
    PlayerManager& pm = PlayerManager::Instance();
    UDGameScore data;
    data.score = score;
    data.steps = steps;
    // The bests are read before UpdateScore and UpdateStatistics store this game, and the maximum
    // adds it in: an old best of 900 shows 950 after a score of 950, and stays 900 after 800.
    data.record = std::max(pm.GetSuitStatisticsBestScore(d), score);
    data.today = std::max(pm.GetGameScore().GetTodayBestScore(d), score);
    data.difficulty = d;
    data.time = GameScore::TimeString(time);
    data.type = logic ? logic->type : GameType::Normal;
    data.date = logic ? logic->date : engine::DateTime::Now();
    pm.GetGameScore().UpdateScore(score, time, steps, d);
    pm.UpdateStatistics(gameSelected, d, true, steps, score, time);
    if (logic) SolitaireAnalytics::LevelComplete(logic->levelCode, static_cast<int>(logic->type));
    // When the rating box is due it goes first, and the result screen opens from its callback. The
    // callback holds its own copy of the data because this function has returned by then.
    if (RateController::Instance().ShouldShowRate()) {
        UIManager::Instance().Show("UIRate", std::function<void()>([data] { UIManager::Instance().Show("UIGameComplete", data); }));
        return;
    }
    UIManager::Instance().Show("UIGameComplete", data);
}

void GameManager::HandleNewGameRequest() {
    // Captures nothing and looks the manager up when called, because the offer may keep this
    // closure and run it later, when the manager could be gone.
    auto start = [] {
        if (!GameManager::HasInstance()) return;
        GameManager::Instance().StartNewGame(static_cast<GameSelected>(SettingManager::Instance().GetGameSelected()),
                                             engine::DateTime::Now(), GameType::Normal);
    };
    // A player leaving a table with no move left is offered how it could have been won.
    if (NoMoveLeft() && newGameOffer_) {
        // The offer now decides: a new game starts only if it calls the closure.
        newGameOffer_(start);
        return;
    }
    start();
}

// True only for a game in play where the hint test finds nothing and each main stack is empty.
// Cards left in a main stack still count as something to do, even without a hint. Ids outside the
// table are skipped.
bool GameManager::NoMoveLeft() const {
    GameLogic* logic = GameLogic::Current();
    Game* game = ShareData::currentGame;
    if (!logic || !game || logic->isWin || game->isAutoPlay || logic->state != GameState::Playing) return false;
    if (game->HintTest()) return false;
    if (game->HasMainStacks())
        for (int id : game->GetMainStackIDs())
            if (id >= 0 && id < static_cast<int>(ShareData::stacks.size()) && !ShareData::stacks[id]->IsEmpty())
                return false;
    return true;
}

bool GameManager::CanUndoToLastWinnable() const {
    if (!controller_ || controller_->Winnable().Current() != WinnableWatch::Verdict::Lost || IsAutoPlay()) return false;
    const auto point = controller_->LastWinnableMoves();
    // The comparison is strict because there must be something to take back: with the last
    // winnable point at 12 moves and 15 in the history, three undos remain; at 15 there are none.
    return point && ShareData::recordList && *point < ShareData::recordList->Count();
}

void GameManager::UndoToLastWinnable() {
    const auto point = controller_ ? controller_->LastWinnableMoves() : std::nullopt;
    if (!point) return;
    engine::Engine::Current().StartRoutine(DoUndoTo(*point), this);
}

namespace {
// Both conditions are needed: a routine may be between two card movements while all cards are
// idle, and a card may still be travelling after its routine ended. Without a game the answer is
// no, so callers keep waiting.
bool TableAtRest() {
    Game* game = ShareData::currentGame;
    if (!game || game->RunningRoutines() != 0) return false;
    for (const Card* c : ShareData::cards)
        if (c && !c->IsIdel()) return false;
    return true;
}
}  // namespace

engine::Routine GameManager::DoUndoTo(std::size_t moves) {
    // One undo at a time, each once the cards of the one before have settled.
    const engine::Micros giveUp = engine::Engine::Current().Now() + engine::SecondsToMicros(60);
    while (ShareData::recordList && ShareData::recordList->Count() > moves) {
        if (engine::Engine::Current().Now() > giveUp) break;
        if (TableAtRest()) {
            // The count shows whether the undo happened. If it is unchanged but the table is
            // moving, the next frame tries again; only a refusal at rest ends the loop.
            const std::size_t before = ShareData::recordList->Count();
            HandleEventUndo();
            // An undo the game refused would be refused for ever.
            if (ShareData::recordList->Count() == before && TableAtRest()) break;
        }
        co_await engine::NextFrame{};
    }
}

void GameManager::ShowWinningLine() {
    GameLogic* logic = GameLogic::Current();
    if (!logic || showingLine_ || IsAutoPlay() || logic->isWin) return;
    // Complete is accepted beside Playing, so a finished game that was not won can still be shown
    // its line.
    if (logic->state != GameState::Playing && logic->state != GameState::Complete) return;
    engine::Engine::Current().StartRoutine(DoShowWinningLine(), this);
}

// Looks for a stored solution, falls back to the solver, then plays the line on the real table.
// showingLine_ covers the search as well as the playback, so a second request is refused
// meanwhile; each exit after it is set has to clear it, or the line could not be shown again.
engine::Routine GameManager::DoShowWinningLine() {
    GameLogic* logic = GameLogic::Current();
    if (!logic) co_return;
    showingLine_ = true;
    controller_->StopAllHint();
    const int difficulty = GameSaveHelper::GetGameDifficulty();
    if (!autoPlay_) autoPlay_ = std::make_unique<AutoPlay>();
    std::optional<std::vector<MoveRecord>> records = autoPlay_->GetMoveRecords(logic->levelCode, difficulty);
    if (!records || records->empty()) {
        // No stored solution: the solver's, searched off the frame thread.
        const std::vector<int> deal = logic->GetRandomCardIds();
        // The solver has to search under the table's own rule about dealing onto empty columns, or
        // its line could contain a deal the game refuses. The restriction does not apply to
        // Brisko.
        const bool noDealOnEmpty = !ShareData::currentGame->IsBrisko() && ShareData::IsRestrictedDeal();
        // A positive lineBudget_ overrides the default, which is the number of positions estimated
        // for ten seconds at this difficulty.
        const std::uint64_t budget = lineBudget_ > 0 ? lineBudget_ : solver::BudgetForSeconds(difficulty, 10);
        // The worker holds its own share of the flag, so raising it from the destructor is valid
        // however the two lifetimes end.
        std::shared_ptr<std::atomic<bool>> cancel = lineCancel_;
        // The task works on copies alone and touches neither the manager nor the table, which keep
        // changing on the frame thread. Exceptions are caught inside, as get() would otherwise
        // rethrow them into the routine; a failure simply returns an empty line.
        lineSearch_ = std::async(std::launch::async, [difficulty, deal, noDealOnEmpty, budget, cancel] {
            std::vector<MoveRecord> line;
            try {
                const solver::Variant variant = solver::VariantFor(difficulty);
                if (!solver::CheckDeal(variant, deal).empty()) return line;
                solver::Position start = solver::OpeningPosition(variant, deal);
                start.noDealOnEmpty = noDealOnEmpty;
                solver::Solver s;
                solver::SolveOptions options;
                options.maxExpanded = budget;
                options.cancel = cancel.get();
                const solver::SolveResult result = s.Solve(start, options);
                if (result.solved) line = RecordsOfLine(result.moves);
            } catch (const std::exception& e) {
                engine::Log::Error("winning line: ", e.what());
            }
            return line;
        });
        while (lineSearch_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await engine::NextFrame{};
        // The future is ready, so this does not block a frame. It also leaves the future invalid,
        // which WaitForLineSearch tests for.
        records = lineSearch_.get();
    }
    // Frames have passed during the search and another variant may have been installed. A line
    // found for the old table must not be played on the new one.
    if (GameLogic::Current() != logic) {
        showingLine_ = false;
        co_return;
    }
    if (records->empty()) {
        // The deal may still be winnable; the search only ran out of budget.
        engine::Log::Error("winning line: none found for deal ", logic->levelCode);
        const std::string note = I18NManager::Instance().Localize("winnable.noLine");
        if (!note.empty()) UIManager::Instance().Show("UIToast", note);
        showingLine_ = false;
        co_return;
    }
    // The player did not win this one: it counts as lost before the line plays.
    UpdateStatistics();
    // showingLine_ stays set until playback ends, so the winning move takes the branch in
    // HandleEventAfterCardMove that skips GameWin. That move also marks the table won, which keeps
    // the next new game from counting the same loss twice.
    autoPlay_->AutoStart(std::move(*records));
    while (autoPlay_->IsRunning()) co_await engine::NextFrame{};
    showingLine_ = false;
}

// Blocks the calling thread until the search ends. The validity test covers the times before the
// first search and after its result was taken, when waiting would be undefined.
void GameManager::WaitForLineSearch() const {
    if (lineSearch_.valid()) lineSearch_.wait();
}

// Limited to the developer editor. It does not set showingLine_, so a win reached this way goes
// through GameWin like a player's own.
void GameManager::HandleAutoPlay() {
    if (!engine::Device::IsDeveloperEditor()) return;
    GameLogic* logic = GameLogic::Current();
    if (!logic || !logic->IsGamePlayStete()) return;
    if (!autoPlay_) autoPlay_ = std::make_unique<AutoPlay>();
    controller_->StopAllHint();
    autoPlay_->Start(logic->levelCode, GameSaveHelper::GetGameDifficulty());
}

// ---- orientation ----

void GameManager::UpdateReferenceResolution() {
    engine::Canvas* canvas = scene_.canvas.get();
    canvas->SetScreenSize(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
    // The reference size is given for portrait; other orientations swap it, so 1080 by 1920 would
    // become 1920 by 1080.
    int w = ShareData::GetReferenceScreenWidth(), h = ShareData::GetReferenceScreenHeight();
    if (myOrientation == MyOrientation::Portrait) canvas->SetReferenceResolution(w, h);
    else canvas->SetReferenceResolution(h, w);
}

void GameManager::SetupGameTableSize(bool updateTableSize) {
    // The desktop has no notch: no margins.
    ShareData::hasNotch = false;
    engine::SafeArea margins{};
    // In landscape the menu bar stands on the side away from the stock
    // column (the right one unless left-handed): the table narrows by the
    // bar and moves away from it. In portrait a banner takes the bottom
    // strip: the table ends above it (the piles hang from the top edge, so
    // they stay where they are and only have less room to fan downwards).
    const bool landscape = IsLandscape();
    if (landscape) margins.left = ShareData::MENU_BAR_HEIGHT;
    const float room = static_cast<float>(BannerRoom());
    margins.bottom = room;
    // Half the bar, because the position is that of the table's centre: for a bar of 100 the table
    // moves 50 to the right, or 50 to the left for a left-handed player.
    const float shift = landscape ? (ShareData::IsLeftHand() ? -0.5f : 0.5f) * ShareData::MENU_BAR_HEIGHT : 0.f;
    // Raising the centre by half the banner while the height shrinks by all of it keeps the top
    // edge in place: for a banner of 100 the centre rises 50 and the bottom edge 100.
    if (scene_.gameTable) scene_.gameTable->localPosition = {shift, room / 2, 0};
    if (updateTableSize) ShareData::SetGameTableSize(IsLandscape() ? kLandscapeLeft : kPortrait, margins);
}

// A banner takes no room in landscape, even while it is recorded as shown.
int GameManager::BannerRoom() const {
    return bannerShown_ && !IsLandscape() ? SelfAdWrapper::BANNER_HEIGHT : 0;
}

void GameManager::OnBannerState(bool visible) {
    // A banner that reloads reports itself shown again at the same height:
    // the layout stays as it is, with nothing moving.
    if (visible == bannerShown_) return;
    const int before = BannerRoom();
    bannerShown_ = visible;
    // In landscape the flag changes but the room stays 0, so nothing is laid out. The flag is
    // still kept, and the next switch to portrait finds it through SetupGameTableSize.
    if (BannerRoom() == before) return;
    engine::Log::Debug("banner ", visible ? "shown" : "gone", ": the table keeps ", BannerRoom(), " at the bottom");
    SetupGameTableSize(true);
    // The piles re-fan within the new height at once, as on a resize; the
    // bars find the new bottom edge through the table's margins.
    if (controller_) controller_->SetupLayout(IsLandscape(), false);
    UIManager::Instance().ChangeUIOrientation(IsLandscape());
}

void GameManager::ChangeOrientationOnSetting(MyOrientation value) {
    // Choosing Auto moves nothing by itself; the next report from the device decides.
    if (value == MyOrientation::Auto) return;
    screenOrientation_ = value == MyOrientation::Landscape ? kLandscapeLeft : kPortrait;
    engine::Device::SetScreenOrientation(screenOrientation_);
    ChangeOrientation(value);
}

// myOrientation changes at once while the layout follows in the routine, so queries made in
// between already see the new orientation.
void GameManager::ChangeOrientation(MyOrientation value) {
    myOrientation = value;
    if (value == MyOrientation::Landscape) engine::Engine::Current().StartRoutine(DoChangeLayout(true), this);
    else if (value == MyOrientation::Portrait) engine::Engine::Current().StartRoutine(DoChangeLayout(false), this);
}

engine::Routine GameManager::DoChangeLayout(bool landscape) {
    // Gives the device time to turn, since the next call reads its screen size. The order after
    // that matters: canvas, table size, bars, and then the piles, which are placed within the new
    // size.
    co_await engine::WaitSeconds{0.2};
    UpdateReferenceResolution();
    SetupGameTableSize(true);
    UIManager::Instance().ChangeUIOrientation(landscape);
    controller_->SetupLayout(landscape, false);
    // The background is oriented one frame later, on a layout that has taken its new shape.
    co_await engine::NextFrame{};
    UpdateThemeOrientation();
    AdSdk::SetOrientation(landscape, true, true, 3.0f);
}

void GameManager::OnDeviceOrientationChange(int deviceOrientation) {
    if (IsAutoPlay()) return;
    int kind = engine::ToKind(engine::ScreenOrientationFromKind(deviceOrientation));
    MyOrientation setting = SettingManager::Instance().GetScreenOrientation();
    // Only landscape reports get past this line, and a Portrait setting ignores them too.
    if (setting == MyOrientation::Portrait || !engine::IsLandscapeKind(kind)) return;
    if (setting == MyOrientation::Auto) {
        if (kind != screenOrientation_) {
            // Only a change between portrait and landscape needs a new layout. Turning from one
            // landscape side to the other keeps width and height, so the screen is flipped and the
            // table stays.
            bool familyChanges = engine::IsLandscapeKind(kind) != engine::IsLandscapeKind(screenOrientation_);
            screenOrientation_ = kind;
            engine::Device::SetScreenOrientation(kind);
            if (familyChanges) ChangeOrientation(MyOrientation::Landscape);
        }
    } else if (setting == MyOrientation::Landscape) {
        if (engine::IsLandscapeKind(screenOrientation_)) {
            screenOrientation_ = kind;
            engine::Device::SetScreenOrientation(kind);
        }
    }
}

// ---- theme ----

void GameManager::UpdateGameTheme() {
    // The background node's name doubles as the id of the theme it shows, so an unchanged theme is
    // recognised by name and not rebuilt.
    engine::Node* item = scene_.canvas->FindByTag("ThemeItem");
    const std::string gameBg = PlayerManager::Instance().GetThemeList().GetGameBg();
    if (item && !gameBg.empty() && gameBg != item->Name()) {
        engine::Node* parent = item->Parent();
        engine::Node* fresh = scene_.createThemeBg ? scene_.createThemeBg(gameBg, parent) : nullptr;
        // A plain image stands in when the scene has no factory or the factory returns nothing for
        // this theme.
        if (!fresh) fresh = parent->AddChild(std::make_unique<engine::Image>(gameBg, gameBg));
        if (fresh) {
            fresh->AddTag("ThemeItem");
            // The new background takes the old one's place among its siblings, so it stays behind
            // the same nodes. The index has to be read before the old node is destroyed, and
            // scene_.themeItem is then moved to the new one so that it does not dangle.
            fresh->SetSiblingIndex(item->SiblingIndex());
            item->Destroy();
            scene_.themeItem = fresh;
            item = fresh;
        }
    }
    if (item) item->SetActive(true);
    UpdateThemeOrientation();
}

void GameManager::UpdateThemeOrientation() {
    engine::Node* item = scene_.canvas->FindByTag("ThemeItem");
    if (item && scene_.orientThemeBg) scene_.orientThemeBg(item, IsLandscape());
}

void GameManager::UpdateCardStyle() {
    const DataThemeList& themes = PlayerManager::Instance().GetThemeList();
    const int style = themes.GetCardStyle();
    const std::string back = themes.GetCardBg();
    for (Card* c : ShareData::cards) {
        if (!c) continue;
        // The style is set before SetCardImage, which picks the face by it. An empty back name
        // leaves the present back in place.
        c->Style = style;
        c->SetCardImage();
        if (!back.empty()) c->SetCardBackStyle(back);
    }
}

// ---- app notifications ----

void GameManager::OnApplicationPause(bool paused) {
    // The services hear of both pausing and resuming, but the game is saved only on the way out,
    // as the system may end a paused app without further notice.
    AdSdk::OnApplicationPause(paused);
    SolitaireAnalytics::OnApplicationPause(paused);
    if (NotificationManager::HasInstance()) NotificationManager::Instance().OnApplicationPause(paused);
    if (!paused) return;
    if (GameLogic* logic = GameLogic::Current()) logic->Save();
}

// The start box is fixed, never in the back stack: it is closed by name.
bool GameManager::CloseTopUI() { return UIManager::Instance().Close() || UIManager::Instance().CloseView("UIStartGameBox"); }

// Each press undoes one layer: first an ad dialog, then the topmost view, and with nothing left
// open the quit prompt. The game is saved before the prompt, because the app may end from there.
void GameManager::OnEscapeKeyDown() {
    if (AdLogicManager::Instance().CloseSelfAdDialog()) return;
    if (CloseTopUI()) return;
    if (GameLogic* logic = GameLogic::Current()) logic->Save();
    AdLogicManager::Instance().ShowQuit();
}

// ---- queries ----

bool GameManager::CanReplayGame() const {
    GameLogic* l = GameLogic::Current();
    return l && (l->state == GameState::Started || l->state == GameState::Playing);
}
bool GameManager::IsAutoPlay() const { return ShareData::currentGame && ShareData::currentGame->isAutoPlay; }

void GameManager::SetPlaySelected(int value) {
    if (IsPlayableMode(value)) SetGameSelected(static_cast<GameSelected>(value));
}

// Changes the field alone: the stored key and the installed variant stay as they are. Unplayable
// values are ignored.
void GameManager::SetGameSelected(GameSelected value) {
    if (!IsPlayableMode(static_cast<int>(value))) return;
    gameSelected = value;
}

// A daily game is named as such whatever its mode, so a daily deal in Simple gives "menu.daily"
// and not "QUICKER".
std::string GameManager::GetGameSelectedName() const {
    GameLogic* l = GameLogic::Current();
    if (l && l->type == GameType::Daily) return "menu.daily";
    if (gameSelected == GameSelected::Simple || gameSelected == GameSelected::Nomal) return "QUICKER";
    return "menu.classics";
}
