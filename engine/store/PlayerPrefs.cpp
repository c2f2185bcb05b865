#include "engine/store/PlayerPrefs.h"
#include "engine/core/World.h"

#include <memory>

namespace engine {
namespace {

// Function-local so it is built on first use and torn down before the
// logger's globals.
std::unique_ptr<PrefStore>& Current() {
    static std::unique_ptr<PrefStore> store;
    return store;
}

int gBatchDepth = 0;
bool gFlushDue = false;

}  // namespace

bool PlayerPrefs::Save() {
    if (gBatchDepth > 0) {
        gFlushDue = true;
        return true;
    }
    return Store().Flush();
}

SaveBatch::SaveBatch() { ++gBatchDepth; }

SaveBatch::~SaveBatch() {
    if (--gBatchDepth > 0 || !gFlushDue) return;
    gFlushDue = false;
    PlayerPrefs::Store().Flush();  // a failure is logged and the changes stay pending for the next save
}

bool SaveBatch::Open() { return gBatchDepth > 0; }

void PlayerPrefs::Open(const std::string& path) {
    // Close the old store first so two connections never share one file.
    Current().reset();
    Current() = std::make_unique<PrefStore>(path);
}

void PlayerPrefs::UseMemory() { Open(":memory:"); }

PrefStore& PlayerPrefs::Store() {
    if (!Current()) Current() = std::make_unique<PrefStore>(":memory:");
    return *Current();
}

}  // namespace engine

namespace engine {
namespace {
// Joins the world: the preference store.
const World::Part kWorldPart{"the preference store", World::Floor::Engine, World::Kind::Outside,
                                 [] { PlayerPrefs::UseMemory(); }};
}  // namespace
}  // namespace engine
