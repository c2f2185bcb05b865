// The application controller: the start-up sequence, the current mode and
// orientation, installing the variant for a mode, the menu and settings
// messages, the after-move and win handling, the theme on the table, and
// saving when the app leaves the foreground.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/routine/Routine.h"
#include "flow/GameScene.h"
#include "flow/GameType.h"
#include "player/GameSelected.h"
#include "player/MyOrientation.h"

class Game;
class GameController;
class AutoPlay;

struct UDGameScore {
    int score = 0;
    int steps = 0;
    std::string time;
    int record = 0;
    int today = 0;
    int difficulty = 0;
    GameType type = GameType::Normal;
    engine::DateTime date;
    bool showNextButton = false;
    GameSelected nextGameSelected = GameSelected::Undefined;
};

class GameManager {
public:
    // Created with the scene; the scene must outlive it.
    static GameManager* Create(GameScene& scene);
    // Only between Create and Destroy; HasInstance tells.
    static GameManager& Instance();
    static bool HasInstance();
    static void Destroy();
    ~GameManager();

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
    void ShowWinningLine();
    bool IsShowingLine() const { return showingLine_; }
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
    std::function<void(std::function<void()>)> newGameOffer_;  // a shown winning line is playing; its win is not the player's
    int screenOrientation_ = 1;  // the screen's current orientation kind (portrait 1 .. landscape right 4)
};
