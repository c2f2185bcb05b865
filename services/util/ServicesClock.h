// The services' own per-frame hook on the game's virtual clock: timers for
// retries and pacing, and the drains of work finished on other threads.
// Nothing here is a routine, so a quiet table stays quiet while a retry waits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Micros.h"

namespace engine {
class Engine;
}

namespace services {

class ServicesClock {
public:
    using TimerId = std::uint64_t;

    // Calls `fn` on the first frame at least `seconds` (virtual) from now.
    static TimerId After(double seconds, std::function<void()> fn);
    static void Cancel(TimerId id);
    // Runs every frame before the timers (queue drains).
    static void AddDrain(const void* owner, std::function<void()> fn);
    static void RemoveDrains(const void* owner);
    // Virtual seconds of the current engine context.
    static double Now();
    static std::size_t PendingTimers();
    static void Reset();  // forgets timers and drains (tests)
    static void WindDown();  // our frame hook leaves the engine context
    // Makes sure the per-frame hook runs on the current engine context.
    static void Ensure();

private:
    static void Tick();
};

}  // namespace services
