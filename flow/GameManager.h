// The application controller: the start-up sequence, the current mode and
// orientation, installing the variant for a mode, the menu and settings
// messages, the after-move and win handling, the theme on the table, and
// saving when the app leaves the foreground.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "flow/GameScene.h"
#include "flow/autoplay/MoveRecord.h"
#include "flow/GameType.h"
#include "flow/UDGameScore.h"
#include "player/GameSelected.h"
#include "player/MyOrientation.h"

class Game;
class GameController;
class AutoPlay;

class GameManager {
public:
    // Created with the scene; the scene must outlive it.
    static GameManager* Create(GameScene& scene);
    // Only between Create and Destroy; HasInstance tells.
    static GameManager& Instance();
    static bool HasInstance();
    static void Destroy();
    // Before what it uses on its floor.
    static constexpr engine::World::Place kWorldPlace{"GameManager", engine::World::Floor::Flow,
                                                      engine::World::Kind::Game, 1};
    // Ends its routines and stops a winning-line search under way, waiting
    // only for the search to notice (a few ms).
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The first frame: handlers and the start-up routine.
    void Start();
    bool IsStarted() const { return started_; }
    // Start-up routine still running.
    bool IsInitializing() const { return initializing_; }

    void StartNewGame(GameSelected selected, engine::DateTime date, GameType type);
    void InitGameController(bool loadGame);
    // Start-up's installation when a saved game may be resumed.
    void InitGameControllerResuming();
    std::unique_ptr<Game> CreateGame();
    void GameWin();
    void UpdateStatistics();

    void ChangeOrientation(MyOrientation value);
    void ChangeOrientationOnSetting(MyOrientation value);
    void OnDeviceOrientationChange(int deviceOrientation);
    void UpdateReferenceResolution();
    void SetupGameTableSize(bool updateTableSize);
    // The advertisement banner showing or gone (the facade's banner state, on
    // the main thread): in portrait the table and the menu bar make room for
    // its strip along the bottom edge, and take it back when it goes.
    void OnBannerState(bool visible);
    // The room the layout keeps for the banner now, in reference units.
    int BannerRoom() const;
    void UpdateGameTheme();
    void UpdateCardStyle();
    void UpdateThemeOrientation();

    // Engine notifications.
    void OnApplicationPause(bool paused);
    void OnEscapeKeyDown();
    bool CloseTopUI();

    // The table is proved lost and a point is known, earlier in this game,
    // from which it was still winnable.
    bool CanUndoToLastWinnable() const;
    // Undoes back to that point, each undo as the undo button's.
    void UndoToLastWinnable();
    // Counts the game as lost, deals it again and plays a line that wins it:
    // the library's stored solution, or the solver's.
    // When neither has a line (the solver's budget ran out first) the player
    // is told so and the game goes on.
    void ShowWinningLine();
    bool IsShowingLine() const { return showingLine_; }
    // The solver's search for that line runs off the frame thread; this
    // blocks until the search under way, if any, has ended. The search is
    // bounded in positions, so the wait is too.
    void WaitForLineSearch() const;
    // The line search's budget in positions; 0 (the default) is the game's,
    // ten seconds of search on one core.
    void SetLineSearchBudget(std::uint64_t positions) { lineBudget_ = positions; }
    // No rule move and no stock deal left on a running game.
    bool NoMoveLeft() const;
    // Asked, instead of starting at once, when a new game is requested on a
    // table with no move left; given the start of the new game.
    void SetNewGameOffer(std::function<void(std::function<void()>)> offer) { newGameOffer_ = std::move(offer); }

    bool CanReplayGame() const;
    bool IsAutoPlay() const;
    bool IsLandscape() const { return myOrientation == MyOrientation::Landscape; }
    MyOrientation GetCurrentMyOrientation() const { return myOrientation; }
    GameSelected GetGameSelected() const { return gameSelected; }
    int GetPlaySelected() const { return static_cast<int>(gameSelected); }
    void SetPlaySelected(int value);
    void SetGameSelected(GameSelected value);
    std::string GetGameSelectedName() const;

    GameController* gameController() const { return controller_.get(); }
    GameScene& Scene() const { return scene_; }

    MyOrientation myOrientation = MyOrientation::Portrait;
    GameSelected gameSelected = GameSelected::Medium;

private:
    explicit GameManager(GameScene& scene);
    void RegisterHandlers();
    void FixRatedState();
    engine::Routine DoInitGame();
    engine::Routine DoChangeLayout(bool landscape);
    void HandleEventUndo();
    void HandleEventRedo();
    void HandleEventAfterCardMove();
    void HandleAutoPlay();
    void HandleNewGameRequest();
    engine::Routine DoUndoTo(std::size_t moves);
    engine::Routine DoShowWinningLine();
    void SetupAdSdk();

    GameScene& scene_;
    std::unique_ptr<GameController> controller_;
    std::unique_ptr<AutoPlay> autoPlay_;
    bool started_ = false;
    bool initializing_ = false;
    bool showingLine_ = false;
    std::uint64_t lineBudget_ = 0;
    std::shared_ptr<std::atomic<bool>> lineCancel_ = std::make_shared<std::atomic<bool>>(false);
    std::future<std::vector<MoveRecord>> lineSearch_;  // valid while the solver searches
    std::function<void(std::function<void()>)> newGameOffer_;  // a shown winning line is playing; its win is not the player's
    int screenOrientation_ = 1;  // the screen's current orientation kind (portrait 1 .. landscape right 4)
    bool bannerShown_ = false;   // the facade's last banner state
};
