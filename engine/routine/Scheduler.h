// Runs timed routines on the virtual frame clock. Routines wake in a fixed
// order: wake time, then start order, so a replay of the same inputs runs the
// same steps in the same order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

using RoutineId = std::uint64_t;

class Scheduler {
public:
    ~Scheduler();

    // Runs the routine's first step now; returns 0 when it already finished.
    RoutineId Start(Routine routine, const void* owner = nullptr);
    void Stop(RoutineId id);
    void StopOwner(const void* owner);
    void StopAll();
    bool IsRunning(RoutineId id) const { return entries_.count(id) != 0; }
    size_t Count() const { return entries_.size(); }
    size_t CountOwner(const void* owner) const;
    // The earliest virtual time at which a routine wants to run: `now` for one
    // waiting for the next frame or the end of one; none when nothing waits.
    // An idle main loop sleeps until then.
    std::optional<Micros> NextWake() const;

    // Frame hooks called by the engine: time and next-frame waits, then end of frame.
    void BeginFrame(std::int64_t frame, Micros now);
    void RunDue();
    void RunEndOfFrame();

    Micros Now() const { return now_; }

private:
    struct Entry {
        Routine::Handle handle;
        const void* owner = nullptr;
        WaitKind wait = WaitKind::None;
        Micros wakeAt = 0;
        std::int64_t notBefore = 0;  // first frame allowed to resume it
        bool stopped = false;
        bool running = false;  // inside resume(), possibly under a routine it started
    };
    void Step(RoutineId id);
    void Destroy(RoutineId id);

    std::map<RoutineId, Entry> entries_;  // id order is start order
    RoutineId nextId_ = 1;
    std::int64_t frame_ = 0;
    Micros now_ = 0;
};

}  // namespace engine
