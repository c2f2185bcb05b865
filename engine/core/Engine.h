// The engine context: the one frame clock, the routine scheduler, the running
// tweens, per-frame update hooks and deferred node destruction. The platform
// main loop (window or headless driver) is the only code that decides how
// long a frame is; everything else reads the virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Micros.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Node;

class Engine {
public:
    static void Reset();     // destroys the current context (routines, tweens, graveyard)
    static void WindDown();  // the context takes no deferred work from here on
    // Torn down after everything else of the world.
    static constexpr World::Place kWorldPlace{"the engine context", World::Floor::Engine, World::Kind::Game, -1,
                                              World::Life::Dropped, &Engine::WindDown};

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The context that code without an explicit reference uses: the world's,
    // created on first use; tests make a fresh one with Reset().
    static Engine& Current();
    static Engine* CurrentOrNull();
    // The context that takes deferred work (node deletion), created if need
    // be; none while a context is being torn down.
    static Engine* CurrentUnlessShuttingDown();

    // One frame of `dt`: update hooks, due routines, tweens, end of frame,
    // then nodes destroyed during the frame are deleted.
    void Frame(Micros dt);
    // Frames of 1/60 s (rounded so that 60 frames are exactly one second).
    void RunFrames(int count);
    void RunSeconds(double seconds);

    Micros Now() const { return now_; }
    double NowSeconds() const { return MicrosToSeconds(now_); }
    std::int64_t FrameCount() const { return frame_; }
    Micros LastDelta() const { return lastDelta_; }
    Micros NextStandardDelta() const;

    using UpdateId = std::uint64_t;
    UpdateId AddUpdate(const void* owner, std::function<void(double dtSeconds)> update);
    void RemoveUpdate(UpdateId id);
    void RemoveUpdates(const void* owner);

    RoutineId StartRoutine(Routine routine, const void* owner = nullptr) {
        return scheduler.Start(std::move(routine), owner);
    }

    void Graveyard(std::unique_ptr<Node> node);
    void ForgetNode(const Node* node);  // a node is being deleted

    Scheduler scheduler;
    TweenManager tweens;

private:
    struct Update {
        UpdateId id;
        const void* owner;
        std::function<void(double)> fn;
    };
    std::vector<Update> updates_;
    UpdateId nextUpdate_ = 1;
    std::vector<std::unique_ptr<Node>> graveyard_;
    Micros now_ = 0;
    Micros lastDelta_ = 0;
    std::int64_t frame_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace engine
