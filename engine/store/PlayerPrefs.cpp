#include "engine/store/PlayerPrefs.h"
#include "engine/core/World.h"

#include <memory>

namespace engine {
namespace {

struct Prefs {
    static constexpr World::Place kWorldPlace{"the preference store", World::Floor::Engine, World::Kind::Outside};
    std::unique_ptr<PrefStore> store;
    int batchDepth = 0;
    bool flushDue = false;
};
Prefs& P() { return World::Get<Prefs>(); }
std::unique_ptr<PrefStore>& Current() { return P().store; }

}  // namespace

bool PlayerPrefs::Save() {
    if (P().batchDepth > 0) {
        P().flushDue = true;
        return true;
    }
    return Store().Flush();
}

void PlayerPrefs::SaveInBackground() {
    if (P().batchDepth > 0) {
        P().flushDue = true;
        return;
    }
    Store().FlushInBackground();
}

SaveBatch::SaveBatch() { ++P().batchDepth; }

SaveBatch::~SaveBatch() {
    if (--P().batchDepth > 0 || !P().flushDue) return;
    P().flushDue = false;
    PlayerPrefs::Store().Flush();  // a failure is logged and the changes stay pending for the next save
}

bool SaveBatch::Open() { return P().batchDepth > 0; }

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
