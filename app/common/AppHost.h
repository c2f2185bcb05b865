// Hosts the game for a platform main loop: opens the store, wires the
// services, builds the scene and the application controller, and offers the
// frame, pointer, pause and back-key entry points. The window and the
// headless driver are both thin loops around it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/common/AppOptions.h"
#include "engine/input/PointerInput.h"
#include "engine/input/PointerRouter.h"
#include "flow/GameScene.h"

class AppHost {
public:
    explicit AppHost(AppOptions options);
    ~AppHost();

    static std::string DefaultDataDir();
    // The store file inside the data folder.
    static std::string StorePath(const std::string& dataDir);

    // Creation and first frame of the application controller. While another
    // program holds the store locked the game does not start: a message
    // says so, frames keep trying the file, and the game starts once it is
    // free (or at a later Start()).
    void Start();
    bool Started() const { return started_; }
    bool WaitingForStore() const { return waitingForStore_; }
    void Frame();  // one frame of 1/60 s
    void RunSeconds(double seconds);
    // Frames until the table is quiet (nothing moving, no automatic play, no
    // routine pending), at most `maxSeconds`; false when time ran out.
    bool RunUntilQuiet(double maxSeconds = 20);
    bool IsQuiet() const;

    void Pause();  // to the background and back: the game is saved
    void Back();   // the back key
    // A key as SDL names it ("Left", "ctrl+z"), to the table's key handler;
    // false when the text names no key. `fullScreen` is the window's (none
    // in the driver).
    bool Key(const std::string& name, const std::function<void()>& fullScreen = {});
    void Resize(int width, int height);

    // Presses go to the front-most button of the views, else to the table.
    engine::PointerInput& Pointer() { return pointer_; }
    engine::PointerRouter& Router() { return router_; }
    GameScene& Scene() { return scene_; }
    const AppOptions& Options() const { return options_; }

private:
    AppOptions options_;
    GameScene scene_;
    engine::PointerInput pointer_;
    engine::PointerRouter router_;
    void StartGame();
    void WaitForStore();
    void StopWaitingForStore();

    bool started_ = false;
    bool waitingForStore_ = false;
    engine::Node* storeMessage_ = nullptr;
};
