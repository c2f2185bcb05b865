/*
 * Keeps handlers by message name, plus observers that see every name, and calls them
 * synchronously: observers first, then the handlers of that name, each in the order they were
 * added. Both kinds draw their ids from one counter. Routines are started with the bus as owner,
 * so they can be stopped together.
 */
#include "player/EventManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/World.h"

EventManager& EventManager::Instance() { return engine::World::Get<EventManager>(); }

// Uses `Find` and does nothing when there is no bus to wind down.
void EventManager::WindDown() {
    if (auto* bus = engine::World::Find<EventManager>()) bus->StopAllCoroutines();
}

void EventManager::ResetInstance() { engine::World::Drop<EventManager>(); }

EventManager::ListenerId EventManager::AddListener(const std::string& msgType, Handler handler) {
    // The counter is not reset by `ClearListeners`, so an old id cannot match a listener added
    // later.
    ListenerId id = nextId_++;
    listeners_[msgType].push_back({id, std::move(handler)});
    return id;
}

void EventManager::RemoveListener(const std::string& msgType, ListenerId id) {
    auto it = listeners_.find(msgType);
    if (it == listeners_.end()) return;
    auto& v = it->second;
    // An emptied vector stays in the map; `ListenerCount` gives 0 for it just as for an unknown
    // name.
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Entry& e) { return e.id == id; }), v.end());
}

void EventManager::ClearListeners() { listeners_.clear(); }

size_t EventManager::ListenerCount(const std::string& msgType) const {
    auto it = listeners_.find(msgType);
    return it == listeners_.end() ? 0 : it->second.size();
}

void EventManager::PostMessage(const std::string& msgType) { Deliver(Message{msgType, {}}); }

void EventManager::PostMessageData(const std::string& msgType, std::any data) {
    Deliver(Message{msgType, std::move(data)});
}

void EventManager::Deliver(const Message& message) {
    // Copies: a handler may add or remove listeners while the message is delivered.
    std::vector<Entry> observers = observers_;
    for (auto& o : observers) o.handler(message);
    // Looked up after the observers have run, so a listener that an observer adds still gets this
    // message. Once the handlers are copied, one added waits for the next message, and one removed
    // still gets this one.
    auto it = listeners_.find(message.name);
    if (it == listeners_.end()) return;
    std::vector<Entry> handlers = it->second;
    for (auto& h : handlers) h.handler(message);
}

EventManager::ListenerId EventManager::AddObserver(Handler observer) {
    ListenerId id = nextId_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void EventManager::RemoveObserver(ListenerId id) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](const Entry& e) { return e.id == id; }),
                     observers_.end());
}

engine::RoutineId EventManager::StartCoroutine(engine::Routine routine) {
    // `this` is the owner tag that `StopAllCoroutines` later passes to `StopOwner`. Starting needs
    // a current engine, while the stop methods do nothing without one.
    return engine::Engine::Current().StartRoutine(std::move(routine), this);
}

void EventManager::StopCoroutine(engine::RoutineId id) {
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.Stop(id);
}

void EventManager::StopAllCoroutines() {
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.StopOwner(this);
}
