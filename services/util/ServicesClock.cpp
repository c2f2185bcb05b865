/*
 * Runs delayed calls and repeated drains from the engine's update loop. Methods that need the
 * engine go through Ensure, which hooks Tick to the current one; each Tick polls the connection,
 * runs the drains and then the timers that are due. All of it shares one State kept in the World,
 * which Reset replaces.
 */
#include "services/util/ServicesClock.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "services/net/ServicesConnection.h"

namespace services {

namespace {
// The multimap is sorted by due time, so Tick looks only at its front; timers with equal times run
// in the order they were added.
struct State {
    static constexpr engine::World::Place kWorldPlace{"ServicesClock", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 12, engine::World::Life::Dropped,
                                                      &ServicesClock::WindDown};
    engine::Engine* engine = nullptr;  // the context our hook is registered with
    std::multimap<engine::Micros, std::pair<ServicesClock::TimerId, std::function<void()>>> timers;
    std::vector<std::pair<const void*, std::function<void()>>> drains;
    ServicesClock::TimerId next = 0;
};
State& S() { return engine::World::Get<State>(); }
// Only its address is used, to name our hook when adding and removing it.
const int kOwner = 0;
}  // namespace

void ServicesClock::Ensure() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) e = &engine::Engine::Current();
    if (S().engine == e) return;
    // A new context (tests reset it): what was pending belonged to the old one.
    S().timers.clear();
    // Drains are kept across the change; only timers are cleared.
    S().engine = e;
    e->AddUpdate(&kOwner, [](double) { Tick(); });
}

double ServicesClock::Now() {
    Ensure();
    return S().engine->NowSeconds();
}

// A negative delay counts as 0. Ids start at 1, so 0 is never a timer.
ServicesClock::TimerId ServicesClock::After(double seconds, std::function<void()> fn) {
    Ensure();
    TimerId id = ++S().next;
    engine::Micros at = S().engine->Now() + engine::SecondsToMicros(seconds < 0 ? 0 : seconds);
    S().timers.emplace(at, std::make_pair(id, std::move(fn)));
    return id;
}

void ServicesClock::Cancel(TimerId id) {
    for (auto it = S().timers.begin(); it != S().timers.end(); ++it)
        if (it->second.first == id) {
            S().timers.erase(it);
            return;
        }
}

void ServicesClock::AddDrain(const void* owner, std::function<void()> fn) {
    Ensure();
    S().drains.emplace_back(owner, std::move(fn));
}

void ServicesClock::RemoveDrains(const void* owner) {
    auto& d = S().drains;
    for (auto it = d.begin(); it != d.end();) it = it->first == owner ? d.erase(it) : std::next(it);
}

std::size_t ServicesClock::PendingTimers() { return S().timers.size(); }

// Find rather than S(), so winding down does not create a State. The comparison leaves an engine
// other than the hooked one alone.
void ServicesClock::WindDown() {
    State* s = engine::World::Find<State>();
    if (s && s->engine && engine::Engine::CurrentOrNull() == s->engine) s->engine->RemoveUpdates(&kOwner);
}

void ServicesClock::Reset() {
    // The timer numbers keep counting, as a cancelled id must never name a new timer.
    const ServicesClock::TimerId next = S().next;
    engine::World::Drop<State>();
    // If the last id was 7, the new State starts from 7 and the next timer gets 8.
    S().next = next;
}

void ServicesClock::Tick() {
    services::ServicesConnection::Instance().Poll();
    // Copies: a drain or a timer may add drains and timers.
    auto drains = S().drains;
    for (auto& [owner, fn] : drains) fn();
    const engine::Micros now = S().engine->Now();
    std::vector<std::function<void()>> due;
    // Due timers leave the map before any runs, so a callback can add or cancel timers freely.
    // With timers at 1, 2 and 3 seconds and now at 2, the first two run in that order; one added
    // by a callback waits for the next Tick.
    while (!S().timers.empty() && S().timers.begin()->first <= now) {
        due.push_back(std::move(S().timers.begin()->second.second));
        S().timers.erase(S().timers.begin());
    }
    for (auto& fn : due) fn();
}

}  // namespace services
