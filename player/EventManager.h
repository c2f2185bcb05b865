// The game bus: named messages with an optional payload, delivered at once
// to every handler of the name, on the calling thread. Delivery is
// re-entrant: a handler may post, and that message is delivered before the
// outer post returns. The bus object also runs the game's timed routines.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "player/Message.h"

class EventManager {
public:
    using Handler = std::function<void(const Message&)>;
    using ListenerId = std::uint64_t;

    static EventManager& Instance();
    static void ResetInstance();  // tests: a fresh bus with no listeners
    static void WindDown();       // its routines stop while it is still reachable
    static constexpr engine::World::Place kWorldPlace{"EventManager", engine::World::Floor::Player,
                                                      engine::World::Kind::Game, -1, engine::World::Life::Dropped,
                                                      &EventManager::WindDown};

    ListenerId AddListener(const std::string& msgType, Handler handler);
    void RemoveListener(const std::string& msgType, ListenerId id);
    void ClearListeners();
    size_t ListenerCount(const std::string& msgType) const;

    void PostMessage(const std::string& msgType);
    void PostMessageData(const std::string& msgType, std::any data);

    // Sees every message before its handlers (the driver and the tests record names).
    ListenerId AddObserver(Handler observer);
    void RemoveObserver(ListenerId id);

    engine::RoutineId StartCoroutine(engine::Routine routine);
    void StopCoroutine(engine::RoutineId id);
    void StopAllCoroutines();

private:
    void Deliver(const Message& message);
    struct Entry {
        ListenerId id;
        Handler handler;
    };
    std::map<std::string, std::vector<Entry>> listeners_;
    std::vector<Entry> observers_;
    ListenerId nextId_ = 1;
};
