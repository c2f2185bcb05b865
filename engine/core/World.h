// The game's world: it owns every piece of process-wide state of every layer
// (the engine context, the managers, the table's shared data, the loose state
// of a file gathered into one struct, and the stand-ins for the outside such
// as the preference store and the device facts). Each piece is a typed slot:
// `World::Get<T>()` builds T on first use in storage the world holds,
// `World::Find<T>()` answers it only while it is built. The world tears all
// slots down in one call, highest floor first, and the next use of each
// builds it fresh. Code keeps reaching the pieces by their own names
// (`ShareData::cards`, `GameManager::Instance()`, ...), which answer from
// the world. The process ends as a reset does: the pieces go in floor order.
//
// A slot's type says where it stands with a member
//     static constexpr engine::World::Place kWorldPlace{"name", Floor::..., Kind::..., step};
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class World {
public:
    // The floors, bottom first; a piece is torn down before those below it.
    enum class Floor { Engine = 0, Player, Present, Services, Rules, Flow, Screens };
    // Game pieces live and die with the process; outside pieces stand for
    // what a restart keeps (the store on disk, the device, the clock).
    enum class Kind { Game, Outside };
    // How a slot is torn down: dropped (built again on next use); built
    // fresh at once at the same address, for state that code holds by
    // reference (the table's shared data); or kept, its wind-down putting it
    // back as new, for a piece other threads may reach at any time (the
    // connection its workers answer through).
    enum class Life { Dropped, Rebuilt, Kept };

    struct Place {
        const char* name;
        Floor floor;
        Kind kind;
        // On one floor a higher `step` is torn down first (the controller
        // before what it uses, the engine context last of all).
        int step = 0;
        Life life = Life::Dropped;
        // Runs while the piece is still reachable, just before it goes (a
        // bus stops its routines, the engine context refuses new work).
        void (*windDown)() = nullptr;
    };

    // T, built with its default constructor if it is not there.
    template <typename T>
    static T& Get() {
        Slot& s = SlotOf<T>();
        if constexpr (T::kWorldPlace.life == Life::Rebuilt) {
            return *static_cast<T*>(s.storage);  // always built, even while it is rebuilt
        } else {
            if (void* p = s.object.load(std::memory_order_acquire)) return *static_cast<T*>(p);
            // First use may come from two threads at once (a worker and the main thread).
            std::lock_guard<std::recursive_mutex> lock(BuildMutex());
            if (void* p = s.object.load(std::memory_order_acquire)) return *static_cast<T*>(p);
            return Put<T>(std::make_unique<T>());
        }
    }
    // T, built by `make` (a function answering std::unique_ptr<T>) if it is
    // not there: for a constructor with arguments or a private one.
    template <typename T, typename Make>
    static T& Get(Make&& make) {
        Slot& s = SlotOf<T>();
        if (void* p = s.object.load(std::memory_order_acquire)) return *static_cast<T*>(p);
        std::lock_guard<std::recursive_mutex> lock(BuildMutex());
        if (void* p = s.object.load(std::memory_order_acquire)) return *static_cast<T*>(p);
        return Put<T>(make());
    }
    // T if it is built (and not being torn down), else null.
    template <typename T>
    static T* Find() {
        return static_cast<T*>(SlotOf<T>().object.load(std::memory_order_acquire));
    }
    template <typename T>
    static bool Has() {
        return Find<T>() != nullptr;
    }
    // True while T winds down and while its destructor runs (Find answers null then).
    template <typename T>
    static bool TearingDown() {
        return SlotOf<T>().dying > 0;
    }
    // Hands the world an object its owner built (a constructor with
    // arguments, or a private one). One that was there goes as a replaced
    // pointer's would: after the new one took its place.
    template <typename T>
    static T& Put(std::unique_ptr<T> object) {
        static_assert(T::kWorldPlace.life != Life::Rebuilt, "a rebuilt slot is built by the world");
        Slot& s = SlotOf<T>();
        T* built = object.release();
        if (void* old = s.object.exchange(built, std::memory_order_acq_rel)) {
            ++s.dying;
            s.destroy(old);
            --s.dying;
        }
        return *built;
    }
    // T goes now; the next Get builds it fresh (a rebuilt slot is built at once).
    template <typename T>
    static void Drop() {
        TearDownSlot(SlotOf<T>());
    }

    // Everything, outside included: a new process on a new machine.
    static void Reset();
    // The game pieces only: the process starts again on the same store and device.
    static void Restart();

    // The pieces that have been used, in tear-down order.
    static std::vector<std::string> PartNames();
    // The dropped pieces built now, in tear-down order: what a reset would
    // free (rebuilt and kept pieces are always there).
    static std::vector<std::string> Live();

private:
    struct Slot {
        Place place;
        std::atomic<void*> object = nullptr;
        void (*destroy)(void*) = nullptr;  // deletes a dropped object; destroys a rebuilt one in place
        void (*build)(void*) = nullptr;    // a rebuilt slot: builds a fresh object in its storage
        std::size_t size = 0, align = 0;   // a rebuilt slot's storage
        void* storage = nullptr;
        bool kept = false;
        int dying = 0;
    };

    template <typename T>
    static Slot& SlotOf() {
        // Found once per type; the slot itself lives in the world's registry.
        static Slot& slot = Enter(MakeSlot<T>());
        return slot;
    }

    template <typename T>
    static std::unique_ptr<Slot> MakeSlot() {
        auto s = std::make_unique<Slot>();
        s->place = T::kWorldPlace;
        if constexpr (T::kWorldPlace.life == Life::Rebuilt) {
            s->destroy = [](void* p) { static_cast<T*>(p)->~T(); };
            s->build = [](void* p) { ::new (p) T(); };
            s->size = sizeof(T);
            s->align = alignof(T);
        } else {
            s->destroy = [](void* p) { delete static_cast<T*>(p); };
            s->kept = T::kWorldPlace.life == Life::Kept;
        }
        return s;
    }

    struct Registry;
    static Registry& Slots();
    static std::recursive_mutex& BuildMutex();
    static std::vector<Slot*> InTearDownOrder();
    // Registers a slot; a rebuilt slot gets its storage and its first object.
    static Slot& Enter(std::unique_ptr<Slot> slot);
    static void TearDownSlot(Slot& slot);
    static void TearDown(bool outsideToo);
};

}  // namespace engine
