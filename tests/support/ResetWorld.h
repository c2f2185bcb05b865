// The one way a test gets a fresh game: the world of engine/core/World.h.
#pragma once

#include "engine/core/World.h"

namespace testing_support {

// Everything, the store and the device included: a new process on a new machine.
inline void ResetWorld() { engine::World::Reset(); }
// The game only: a later start-up of the same app reads the same store again.
inline void RestartWorld() { engine::World::Restart(); }

}  // namespace testing_support
