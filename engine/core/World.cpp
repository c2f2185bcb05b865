#include "engine/core/World.h"

#include <algorithm>
#include <mutex>

namespace engine {

struct World::Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<Slot>> slots;
};

namespace {
// The process ends as a reset does: the pieces go in floor order while
// everything they use is still there.
struct EndOfProcess {
    ~EndOfProcess() { World::Reset(); }
};
}  // namespace

World::Registry& World::Slots() {
    // Never freed: a slot may be reached from any static destructor, and its
    // storage (held by reference at fixed addresses) must outlive them all.
    // What the pieces own goes at the end of the process, below.
    static Registry* registry = new Registry;
    return *registry;
}

std::recursive_mutex& World::BuildMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;  // never freed, as the registry
    return *mutex;
}

World::Slot& World::Enter(std::unique_ptr<Slot> slot) {
    Registry& r = Slots();
    Slot* entered = slot.get();
    if (entered->build) {
        entered->storage = ::operator new(entered->size, std::align_val_t(entered->align));
        entered->build(entered->storage);
        entered->object = entered->storage;
    }
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.slots.push_back(std::move(slot));
    }
    static EndOfProcess end;  // after the first piece, so that it runs before that piece's statics go
    return *entered;
}

void World::TearDownSlot(Slot& slot) {
    if (slot.dying > 0) return;  // a wind-down or a destructor asked for the piece's own end
    ++slot.dying;
    if (slot.place.windDown && slot.object.load()) slot.place.windDown();
    // Gone for everyone before its destructor runs, as a reset pointer is.
    if (void* object = slot.kept ? nullptr : slot.object.exchange(nullptr)) {
        slot.destroy(object);
        if (slot.build) {
            slot.build(slot.storage);
            slot.object = slot.storage;
        }
    }
    --slot.dying;
}

std::vector<World::Slot*> World::InTearDownOrder() {
    std::vector<Slot*> order;
    {
        Registry& r = Slots();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& s : r.slots) order.push_back(s.get());
    }
    // Highest floor first, then the highest step; ties by name, so that the
    // order never depends on the order the pieces were first used in.
    std::sort(order.begin(), order.end(), [](const Slot* a, const Slot* b) {
        if (a->place.floor != b->place.floor) return static_cast<int>(a->place.floor) > static_cast<int>(b->place.floor);
        if (a->place.step != b->place.step) return a->place.step > b->place.step;
        return std::string_view(a->place.name) < std::string_view(b->place.name);
    });
    return order;
}

void World::TearDown(bool outsideToo) {
    // A destructor may use a piece for the first time; that piece joins the
    // order where its floor puts it and goes in this same tear-down.
    std::vector<const Slot*> done;
    for (;;) {
        Slot* next = nullptr;
        for (Slot* s : InTearDownOrder()) {
            if (std::find(done.begin(), done.end(), s) != done.end()) continue;
            if (!outsideToo && s->place.kind == Kind::Outside) continue;
            next = s;
            break;
        }
        if (!next) return;
        done.push_back(next);
        TearDownSlot(*next);
    }
}

void World::Reset() { TearDown(true); }
void World::Restart() { TearDown(false); }

std::vector<std::string> World::Live() {
    std::vector<std::string> names;
    for (const Slot* s : InTearDownOrder())
        if (!s->build && !s->kept && s->object.load()) names.push_back(s->place.name);
    return names;
}

std::vector<std::string> World::PartNames() {
    std::vector<std::string> names;
    for (const Slot* s : InTearDownOrder()) names.push_back(s->place.name);
    return names;
}

}  // namespace engine
