/*
 * Steps the engine by hand and checks its clock and the order of work inside a frame. Time is kept
 * in whole microseconds, with 60 standard frames to the second. Hooks, routines and tweens append
 * to a local trace as they run, and comparing the trace shows both their order and how often each
 * one ran.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/core/Engine.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::FrameEnd;

// A sixtieth of a second is not a whole number of microseconds, yet 60 frames must give exactly
// 1'000'000, so rounding may not build up. 0.25 s is 15 frames, 0.01 s is one shortened frame, and
// zero seconds runs no frame.
TEST_F(EngineTest, StandardFramesAddUpToExactSeconds) {
    struct Step {
        enum { Frames, Seconds } kind;
        double amount;
        Micros expectedNow;
        std::int64_t expectedFrames;
    };
    // Each row continues from the previous one.
    const Step steps[] = {
        {Step::Frames, 60, 1'000'000, 60},   {Step::Frames, 60, 2'000'000, 120},
        {Step::Seconds, 0.25, 2'250'000, 135}, {Step::Seconds, 0.01, 2'260'000, 136},
        {Step::Seconds, 1.0, 3'260'000, 196}, {Step::Seconds, 0, 3'260'000, 196},
        {Step::Frames, 0, 3'260'000, 196},
    };
    for (const Step& s : steps) {
        if (s.kind == Step::Frames) E().RunFrames(static_cast<int>(s.amount));
        else E().RunSeconds(s.amount);
        SCOPED_TRACE(::testing::Message() << "after " << s.amount << (s.kind == Step::Frames ? " frames" : " s"));
        EXPECT_EQ(E().Now(), s.expectedNow);
        EXPECT_EQ(E().FrameCount(), s.expectedFrames);
    }
}

TEST_F(EngineTest, RunSecondsNeverOvershootsAndStaysOnTheClock) {
    // 0.1 s is 6 standard frames; the last one is cut so time lands exactly.
    E().RunSeconds(0.1);
    EXPECT_EQ(E().Now(), 100'000);
    EXPECT_EQ(E().FrameCount(), 6);
    // 5'000 microseconds is less than a standard frame, so the single frame is cut to just that
    // length.
    E().RunSeconds(0.005);
    EXPECT_EQ(E().Now(), 105'000);
    EXPECT_EQ(E().LastDelta(), 5'000);
}

// A node that reports its deletion.
struct Tracked : Node {
    explicit Tracked(std::function<void()> onDelete) : onDelete_(std::move(onDelete)) {}
    // Runs when the node is really deleted, not when Destroy is called, so the trace can tell the
    // two apart.
    ~Tracked() override { onDelete_(); }
    std::function<void()> onDelete_;
};

TEST_F(EngineTest, AFrameRunsHooksRoutinesTweensEndOfFrameThenDeletions) {
    std::vector<std::string> trace;
    Node root;
    // The root owns the node; this plain pointer is valid only until the deletion at the end of
    // the frame.
    auto* doomed = root.AddChild(std::make_unique<Tracked>([&] { trace.push_back("delete"); }));
    struct Local {
        // The routine gets the trace as a parameter because parameters are kept in the coroutine's
        // own state across each co_await.
        static Routine Due(std::vector<std::string>* t) {
            co_await NextFrame{};
            t->push_back("routine");
        }
        static Routine End(std::vector<std::string>* t) {
            co_await EndOfFrame{};
            t->push_back("end of frame");
        }
    };
    // Registered in reverse of the order they must run in.
    E().StartRoutine(Local::End(&trace));
    // One second is far longer than the single frame run here, so the tween is still under way
    // when it is traced.
    Tweens::Custom(nullptr, 1, [&](float) { trace.push_back("tween"); });
    E().StartRoutine(Local::Due(&trace));
    E().AddUpdate(nullptr, [&](double) {
        trace.push_back("hook");
        // Destroy is called in the first step of the frame, but "delete" must still come last: the
        // node lives on until the other steps are done.
        if (E().FrameCount() == 1) doomed->Destroy();
    });
    E().RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"hook", "routine", "tween", "end of frame", "delete"}));
}

// Game code starts a move and waits its length; the move must be over by then,
// whichever step of the frame started it.
TEST_F(EngineTest, WaitingOutATweensDurationFindsItFinished) {
    struct Local {
        static Routine MoveAndWait(Node* n, bool* arrived) {
            // Waiting a frame first makes the move start from the routine step of a frame. The
            // hook below covers the start from the hook step.
            co_await NextFrame{};
            Tweens::MoveX(n, 100, 0.3);
            co_await WaitSeconds{0.3};
            *arrived = n->localPosition.x == 100 && !Engine::Current().tweens.HasTweensFor(n);
        }
    };
    Node fromRoutine, fromHook;
    bool routineSawIt = false, hookSawIt = false;
    E().StartRoutine(Local::MoveAndWait(&fromRoutine, &routineSawIt));
    // Declared before the assignment so that the hook can capture its own id and remove itself,
    // which makes it start the move only once.
    Engine::UpdateId hook = 0;
    hook = E().AddUpdate(nullptr, [&](double) {
        E().RemoveUpdate(hook);
        Tweens::MoveX(&fromHook, 100, 0.3);
        // The lambda captures nothing, because captures live in the lambda object and that is gone
        // when the routine resumes. The pointers are passed as parameters instead.
        E().StartRoutine([](Node* n, bool* arrived) -> Routine {
            co_await WaitSeconds{0.3};
            *arrived = n->localPosition.x == 100;
        }(&fromHook, &hookSawIt));
    });
    E().RunSeconds(1);
    EXPECT_TRUE(routineSawIt);
    EXPECT_TRUE(hookSawIt);
}

// In frame 1 the first hook removes "second" before its turn and adds a new hook, giving first,
// once, owned. In frame 2 the two hooks with an owner are gone and the new one has joined, giving
// first, added.
TEST_F(EngineTest, UpdateHooksSeeTheFrameDeltaAndChangesTakeEffectNextFrame) {
    std::vector<std::string> trace;
    Engine::UpdateId second = 0, added = 0;
    int owner = 0;
    E().AddUpdate(nullptr, [&](double dt) {
        // Hooks get seconds, while the engine keeps microseconds.
        EXPECT_DOUBLE_EQ(dt, MicrosToSeconds(E().LastDelta()));
        trace.push_back("first");
        if (E().FrameCount() == 1) {
            // Added hooks wait for the next frame; removed ones stop at once.
            added = E().AddUpdate(nullptr, [&](double) { trace.push_back("added"); });
            E().RemoveUpdate(second);
        }
    });
    second = E().AddUpdate(nullptr, [&](double) { trace.push_back("second"); });
    Engine::UpdateId self = 0;
    self = E().AddUpdate(&owner, [&](double) {
        trace.push_back("once");
        E().RemoveUpdate(self);  // a hook removing itself while it runs
    });
    E().AddUpdate(&owner, [&](double) { trace.push_back("owned"); });
    E().RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "once", "owned"}));
    trace.clear();
    // The address of the local serves only as a key: "owned" goes, and the hooks registered with
    // null stay.
    E().RemoveUpdates(&owner);
    E().RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "added"}));
    EXPECT_NE(added, 0u);
}

}  // namespace
}  // namespace engine
