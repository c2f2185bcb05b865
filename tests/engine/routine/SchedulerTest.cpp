/*
 * Steps the engine frame by frame and checks when coroutine routines resume, in which order, and
 * when their frames are destroyed. Small helper coroutines append to a shared trace, call a
 * callback or hold a guard that sets a flag on destruction. A test starts them on the engine,
 * advances it by whole frames, then compares the trace, flags and frame numbers. Since a routine's
 * first step runs inside the start call, its first entries are there before any frame has run.
 */
#include "engine/routine/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

using SchedulerTest = testing::EngineTest;
using testing::FrameEnd;
using Trace = std::shared_ptr<std::vector<std::string>>;

// Shared ownership lets a suspended coroutine keep its own copy in its frame, so the vector lives
// as long as either the test or a routine still holds it.
Trace NewTrace() { return std::make_shared<std::vector<std::string>>(); }

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Shared with the test, which reads the flag after the frame and this guard are gone.
    std::shared_ptr<bool> destroyed;
    ~FrameGuard() {
        if (destroyed) *destroyed = true;
    }
};

// Records steps entries with steps - 1 suspensions between them: 3 gives name0 at once, then name1
// and name2 on the next two frames, and 1 never suspends. Parameters are taken by value because
// they must outlive the caller's expression; a reference to a temporary would dangle after the
// first co_await.
Routine Steps(Trace trace, std::string name, int steps) {
    trace->push_back(name + "0");
    for (int i = 1; i < steps; ++i) {
        co_await NextFrame{};
        trace->push_back(name + std::to_string(i));
    }
}

Routine WaitThenRecord(Trace trace, std::string name, double seconds) {
    co_await WaitSeconds{seconds};
    trace->push_back(name);
}

// The guard is a local of the coroutine frame, so its flag is set when the routine finishes or is
// destroyed while suspended. The second wait keeps the frame alive for one more frame after
// "resumed" is recorded.
Routine Guarded(std::shared_ptr<bool> destroyed, Trace trace) {
    FrameGuard guard{destroyed};
    co_await NextFrame{};
    trace->push_back("resumed");
    co_await NextFrame{};
}

// Calls fn in the second step, one frame after the start. Passing a callback in keeps its captures
// inside the coroutine frame; a capturing lambda that was itself a coroutine would leave them in a
// closure that may already be gone on resume.
Routine RunThen(std::function<void()> fn) {
    co_await NextFrame{};
    fn();
}

Routine AtEndOfFrame(std::function<void()> fn) {
    co_await EndOfFrame{};
    fn();
}

// ---- first step, waits ----

TEST_F(SchedulerTest, FirstStepRunsInsideStartAndTheRestOnLaterFrames) {
    auto trace = NewTrace();
    RoutineId id = E().StartRoutine(Steps(trace, "a", 3));
    EXPECT_EQ(*trace, (std::vector<std::string>{"a0"}));
    EXPECT_TRUE(E().scheduler.IsRunning(id));
    E().RunFrames(1);
    EXPECT_EQ(*trace, (std::vector<std::string>{"a0", "a1"}));
    E().RunFrames(5);
    EXPECT_EQ(*trace, (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_FALSE(E().scheduler.IsRunning(id));
    EXPECT_EQ(E().scheduler.Count(), 0u);

    // A routine that never suspends is over before Start returns.
    EXPECT_EQ(E().StartRoutine(Steps(trace, "b", 1)), 0u);
    EXPECT_EQ(trace->back(), "b0");
    EXPECT_EQ(E().scheduler.Count(), 0u);
}

TEST_F(SchedulerTest, WaitSecondsResumesOnTheFirstFrameAtLeastThatLate) {
    struct Case {
        int startFrame;
        double seconds;
        // Counted from engine reset, not from startFrame: starting at frame 10 and waiting half a
        // second gives 40.
        std::int64_t expectedFrame;
    };
    // Frames last 1/60 s. A wait of exactly 1/60 ends on frame 1, while 0.0167 is slightly longer
    // than one frame and rolls over to frame 2. In the same way 0.5 fits 30 frames and 0.500001
    // needs a 31st. Zero and negative waits still take one frame.
    const Case cases[] = {
        {0, 0.0, 1},       {0, -1.0, 1},      {0, 0.001, 1}, {0, 1.0 / 60, 1}, {0, 0.0167, 2},
        {0, 0.5, 30},      {0, 0.500001, 31}, {10, 0.0, 11}, {10, 0.5, 40},    {10, 1.0, 70},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh frame count and clock, since the expected frames are absolute.
        Engine::Reset();
        E().RunFrames(c.startFrame);
        Micros startedAt = E().Now();
        // Stays -1 if the routine does not resume, which no expected frame equals.
        std::int64_t resumedFrame = -1;
        Micros resumedAt = -1;
        E().StartRoutine(RunThen([] {}));  // unrelated traffic must not matter
        auto record = [&] {
            resumedFrame = E().FrameCount();
            resumedAt = E().Now();
        };
        // A static member function copies the wait and the callback into the coroutine frame, so
        // nothing depends on a lambda object staying alive.
        struct Local {
            static Routine Wait(double s, std::function<void()> fn) {
                co_await WaitSeconds{s};
                fn();
            }
        };
        E().StartRoutine(Local::Wait(c.seconds, record));
        E().RunFrames(200);
        SCOPED_TRACE(::testing::Message() << "start frame " << c.startFrame << ", wait " << c.seconds);
        EXPECT_EQ(resumedFrame, c.expectedFrame);
        EXPECT_GE(resumedAt - startedAt, SecondsToMicros(c.seconds));
        // A resumed step sees the clock at the end of its frame, not at its beginning.
        EXPECT_EQ(resumedAt, FrameEnd(c.expectedFrame));
    }
}

// Where, inside frame 1, a routine gets started.
enum class Phase { UpdateHook, Routine, TweenCallback, EndOfFrameRoutine };
enum class Wait { Seconds0, NextFrame, EndOfFrame };

struct StartDuringFrameCase {
    Phase phase;
    Wait wait;
    std::int64_t expectedFrame;
    // True when the routine should resume after that frame's tween pass, false when before it.
    bool expectEndOfFramePhase;
};

class StartDuringFrame : public testing::EngineTest, public ::testing::WithParamInterface<StartDuringFrameCase> {
protected:
    // Arranges for `fn` to run during frame 1 in the given phase.
    void RunInFrameOne(Phase phase, std::function<void()> fn) {
        switch (phase) {
            case Phase::UpdateHook:
                // The hook runs on every frame, so it has to pick out frame 1 itself. The other
                // phases call fn once.
                E().AddUpdate(nullptr, [fn](double) {
                    if (Engine::Current().FrameCount() == 1) fn();
                });
                break;
            case Phase::Routine: E().StartRoutine(RunThen(fn)); break;
            case Phase::TweenCallback: Tweens::Custom(nullptr, 0, [](float) {}).OnComplete(fn); break;
            case Phase::EndOfFrameRoutine: E().StartRoutine(AtEndOfFrame(fn)); break;
        }
    }
};

// Suspends once in the chosen way, then reports through fn. Keeping the choice inside one
// coroutine lets the parameterised test cover each pairing of phase and wait with the same body.
Routine WaitOnce(Wait wait, std::function<void()> fn) {
    switch (wait) {
        case Wait::Seconds0: co_await WaitSeconds{0}; break;
        case Wait::NextFrame: co_await NextFrame{}; break;
        case Wait::EndOfFrame: co_await EndOfFrame{}; break;
    }
    fn();
}

TEST_P(StartDuringFrame, ResumesOnTheExpectedFrameAndPhase) {
    const StartDuringFrameCase& c = GetParam();
    std::int64_t resumedFrame = -1;
    bool tweenPassDone = false;  // the tween pass of the resuming frame already ran
    // A marker tween that reports each tween pass.
    std::int64_t lastTweenFrame = -1;
    // Reports on every frame of the test, so lastTweenFrame tells on resume whether this frame's
    // tweens have run. A routine resuming in frame 2 ahead of the tween pass still reads 1, which
    // makes tweenPassDone false; one resuming at the end of frame 1 reads 1 and gets true.
    Tweens::Custom(nullptr, 100, [&](float) { lastTweenFrame = Engine::Current().FrameCount(); });
    bool started = false;
    RunInFrameOne(c.phase, [&] {
        started = true;
        E().StartRoutine(WaitOnce(c.wait, [&] {
            resumedFrame = E().FrameCount();
            tweenPassDone = lastTweenFrame == resumedFrame;
        }));
    });
    // Runs past the latest expected frame, 2, so a routine that resumes late is reported with its
    // real frame number.
    E().RunFrames(4);
    ASSERT_TRUE(started);
    EXPECT_EQ(resumedFrame, c.expectedFrame);
    EXPECT_EQ(tweenPassDone, c.expectEndOfFramePhase);
}

// Zero-second and next-frame waits land in frame 2 whichever phase started them, even where a
// phase still has work to do in frame 1. An end-of-frame wait is met within frame 1 as long as
// that step has not begun.
INSTANTIATE_TEST_SUITE_P(
    Phases, StartDuringFrame,
    ::testing::Values(StartDuringFrameCase{Phase::UpdateHook, Wait::Seconds0, 2, false},
                      StartDuringFrameCase{Phase::UpdateHook, Wait::NextFrame, 2, false},
                      StartDuringFrameCase{Phase::UpdateHook, Wait::EndOfFrame, 1, true},
                      StartDuringFrameCase{Phase::Routine, Wait::Seconds0, 2, false},
                      StartDuringFrameCase{Phase::Routine, Wait::NextFrame, 2, false},
                      StartDuringFrameCase{Phase::Routine, Wait::EndOfFrame, 1, true},
                      StartDuringFrameCase{Phase::TweenCallback, Wait::Seconds0, 2, false},
                      StartDuringFrameCase{Phase::TweenCallback, Wait::NextFrame, 2, false},
                      StartDuringFrameCase{Phase::TweenCallback, Wait::EndOfFrame, 1, true},
                      StartDuringFrameCase{Phase::EndOfFrameRoutine, Wait::Seconds0, 2, false},
                      StartDuringFrameCase{Phase::EndOfFrameRoutine, Wait::NextFrame, 2, false},
                      // Already in the end-of-frame step: the next frame's.
                      StartDuringFrameCase{Phase::EndOfFrameRoutine, Wait::EndOfFrame, 2, true}));

TEST_F(SchedulerTest, RoutinesWakeByWakeTimeThenStartOrder) {
    auto trace = NewTrace();
    E().StartRoutine(WaitThenRecord(trace, "a50", 0.050));
    E().StartRoutine(WaitThenRecord(trace, "b30", 0.030));
    E().StartRoutine(WaitThenRecord(trace, "c50", 0.050));
    E().StartRoutine(WaitThenRecord(trace, "d30", 0.030));
    E().StartRoutine(WaitThenRecord(trace, "e10", 0.010));
    // One long frame makes all of them due at once.
    E().Frame(SecondsToMicros(0.1));
    // Wake times sort first: 10, 30, 30, 50, 50 ms. Ties keep start order, so b30 precedes d30 and
    // a50 precedes c50.
    EXPECT_EQ(*trace, (std::vector<std::string>{"e10", "b30", "d30", "a50", "c50"}));
}

TEST_F(SchedulerTest, ARoutineStartedByARoutineRunsItsFirstStepInsideTheCall) {
    auto trace = NewTrace();
    struct Local {
        static Routine Outer(Trace t) {
            t->push_back("outer0");
            Engine::Current().StartRoutine(Steps(t, "inner", 2));
            t->push_back("outer0b");
            co_await NextFrame{};
            t->push_back("outer1");
        }
    };
    E().StartRoutine(Local::Outer(trace));
    EXPECT_EQ(*trace, (std::vector<std::string>{"outer0", "inner0", "outer0b"}));
    E().RunFrames(1);
    // Inner suspended first, while outer was still in its first step, yet outer1 comes first:
    // routines due together follow start order, not the order in which they began to wait.
    EXPECT_EQ(*trace, (std::vector<std::string>{"outer0", "inner0", "outer0b", "outer1", "inner1"}));
}

// ---- stopping ----

TEST_F(SchedulerTest, StopDestroysTheFrameAndAStaleIdStopsNothing) {
    auto trace = NewTrace();
    auto destroyed = std::make_shared<bool>(false);
    RoutineId first = E().StartRoutine(Guarded(destroyed, trace));
    // The routine is suspended at its first wait, so its frame can be destroyed right inside Stop,
    // before any frame runs.
    E().scheduler.Stop(first);
    EXPECT_TRUE(*destroyed);
    EXPECT_FALSE(E().scheduler.IsRunning(first));
    E().RunFrames(3);
    EXPECT_TRUE(trace->empty());

    // Stopping an id that already ended must not reach a later routine.
    RoutineId done = E().StartRoutine(Steps(trace, "x", 2));
    E().RunFrames(1);
    ASSERT_FALSE(E().scheduler.IsRunning(done));
    auto laterDestroyed = std::make_shared<bool>(false);
    RoutineId later = E().StartRoutine(Guarded(laterDestroyed, trace));
    E().scheduler.Stop(done);
    E().scheduler.Stop(first);
    E().scheduler.Stop(0);
    EXPECT_TRUE(E().scheduler.IsRunning(later));
    EXPECT_FALSE(*laterDestroyed);
    E().RunFrames(1);
    EXPECT_EQ(trace->back(), "resumed");
}

TEST_F(SchedulerTest, ARoutineCanStopItselfAndDoesNotResume) {
    auto trace = NewTrace();
    auto destroyed = std::make_shared<bool>(false);
    // The id exists only once StartRoutine has returned, so it is handed over through shared
    // storage. The coroutine reads it after its first wait; reading it in the first step would
    // give 0.
    auto self = std::make_shared<RoutineId>(0);
    struct Local {
        static Routine SelfStopping(std::shared_ptr<RoutineId> id, std::shared_ptr<bool> flag, Trace t) {
            FrameGuard guard{flag};
            co_await NextFrame{};
            t->push_back("step1");
            Engine::Current().scheduler.Stop(*id);
            // The routine stops itself while its own step is executing, so it still runs on to
            // this suspension point. It does not resume from here, and the guard's flag shows that
            // the frame is gone.
            co_await NextFrame{};
            t->push_back("step2");
        }
    };
    *self = E().StartRoutine(Local::SelfStopping(self, destroyed, trace));
    E().RunFrames(4);
    EXPECT_EQ(*trace, (std::vector<std::string>{"step1"}));
    EXPECT_TRUE(*destroyed);
    EXPECT_FALSE(E().scheduler.IsRunning(*self));
}

TEST_F(SchedulerTest, StopOwnerStopsOnlyThatOwnersRoutines) {
    auto trace = NewTrace();
    // Only the addresses matter: they serve as distinct owner keys.
    int ownerA = 0, ownerB = 0;
    E().StartRoutine(Steps(trace, "a", 3), &ownerA);
    E().StartRoutine(Steps(trace, "b", 3), &ownerB);
    E().StartRoutine(Steps(trace, "c", 3), &ownerA);
    EXPECT_EQ(E().scheduler.CountOwner(&ownerA), 2u);
    E().scheduler.StopOwner(&ownerA);
    E().scheduler.StopOwner(nullptr);  // routines without an owner are not "owned by null"
    E().RunFrames(3);
    // c0 is present because first steps ran inside the start calls, before the owner was stopped.
    // From then on only b advances.
    EXPECT_EQ(*trace, (std::vector<std::string>{"a0", "b0", "c0", "b1", "b2"}));
    EXPECT_EQ(E().scheduler.CountOwner(&ownerA), 0u);
}

TEST_F(SchedulerTest, StoppingARoutineDueLaterInTheSameFrameKeepsItFromRunning) {
    auto trace = NewTrace();
    auto victim = std::make_shared<RoutineId>(0);
    // Started before the victim, so it runs first in frame 1, when both are due. With the starts
    // swapped, the victim would record its second step before being stopped. The victim's id is
    // filled in below, before the frame that reads it.
    E().StartRoutine(RunThen([&, victim] {
        trace->push_back("stopper");
        E().scheduler.Stop(*victim);
    }));
    *victim = E().StartRoutine(Steps(trace, "victim", 2));
    E().RunFrames(2);
    EXPECT_EQ(*trace, (std::vector<std::string>{"victim0", "stopper"}));
}

// An inner routine stopping the routine that started it (still inside its
// Start call) must not tear down the outer frame under its feet.
TEST_F(SchedulerTest, StoppingTheRoutineThatIsStartingUsWaitsUntilItSuspends) {
    auto trace = NewTrace();
    auto destroyed = std::make_shared<bool>(false);
    int owner = 0;
    struct Local {
        static Routine Inner(const void* stopOwner, Trace t) {
            // Stops by owner because outer's id is not known yet: its start call has not returned.
            Engine::Current().scheduler.StopOwner(stopOwner);
            t->push_back("inner stopped outer");
            co_await NextFrame{};
            t->push_back("inner1");
        }
        static Routine Outer(const void* self, std::shared_ptr<bool> flag, Trace t) {
            FrameGuard guard{flag};
            std::string local = "outer still has its frame";
            Engine::Current().StartRoutine(Inner(self, t));
            // Reads a local after the stop request, so a frame torn down too early would show up
            // here.
            t->push_back(local);
            co_await NextFrame{};
            t->push_back("outer1");
        }
    };
    RoutineId outer = E().StartRoutine(Local::Outer(&owner, destroyed, trace), &owner);
    // Outer was stopped during its first step, so the start call reports 0, as for a routine that
    // is already over. Its frame is destroyed by then as well.
    EXPECT_EQ(outer, 0u);
    EXPECT_TRUE(*destroyed);
    E().RunFrames(2);
    // Inner was started without an owner, so stopping outer's owner leaves it running and inner1
    // still appears.
    EXPECT_EQ(*trace, (std::vector<std::string>{"inner stopped outer", "outer still has its frame", "inner1"}));
}

TEST_F(SchedulerTest, AFailingRoutineIsLoggedAndRemovedWithoutDisturbingOthers) {
    auto trace = NewTrace();
    struct Local {
        static Routine Throws() {
            co_await NextFrame{};
            throw std::runtime_error("bad step");
        }
    };
    RoutineId bad = E().StartRoutine(Local::Throws());
    // Started after the throwing routine and due in the same frame, so ok1 shows that the
    // exception did not cut short the rest of the pass.
    E().StartRoutine(Steps(trace, "ok", 3));
    E().RunFrames(3);
    EXPECT_FALSE(E().scheduler.IsRunning(bad));
    EXPECT_EQ(*trace, (std::vector<std::string>{"ok0", "ok1", "ok2"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("bad step"), std::string::npos);
}

TEST_F(SchedulerTest, ResettingTheEngineDestroysSuspendedRoutines) {
    auto trace = NewTrace();
    auto waiting = std::make_shared<bool>(false);
    auto timed = std::make_shared<bool>(false);
    // One routine waits for the next frame and the other on a long timer, covering both kinds of
    // suspension. No frame is run, so it must be the reset that destroys them.
    E().StartRoutine(Guarded(waiting, trace));
    struct Local {
        static Routine Long(std::shared_ptr<bool> flag) {
            FrameGuard guard{flag};
            co_await WaitSeconds{100};
        }
    };
    E().StartRoutine(Local::Long(timed));
    Engine::Reset();
    EXPECT_TRUE(*waiting);
    EXPECT_TRUE(*timed);
}

}  // namespace
}  // namespace engine
