/*
 * Advances the game one frame at a time. Each frame moves the clock, runs the update hooks, then
 * the scheduler's due work, the tweens and the end-of-frame work, and last deletes the nodes
 * handed to Graveyard. The engine itself is held by World, and the static lookups differ in what
 * they return once it is shutting down.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/core/World.h"

namespace engine {

Engine::Engine() = default;

Engine::~Engine() {
    // Set before anything is torn down, so code that runs during the teardown gets null from
    // CurrentOrNull.
    shuttingDown_ = true;
    scheduler.StopAll();
    tweens.Clear();
    graveyard_.clear();
}

Engine& Engine::Current() { return World::Get<Engine>(); }

Engine* Engine::CurrentOrNull() {
    Engine* e = World::Find<Engine>();
    if (e && e->shuttingDown_) return nullptr;
    return e;
}

Engine* Engine::CurrentUnlessShuttingDown() {
    // While the world tears the context down it is already gone for Find.
    if (World::TearingDown<Engine>()) return nullptr;
    Engine* e = World::Find<Engine>();
    if (e && e->shuttingDown_) return nullptr;
    // Unlike CurrentOrNull, this goes on to Current() even when Find returned nothing.
    return &Current();
}

void Engine::WindDown() {
    if (Engine* e = World::Find<Engine>()) e->shuttingDown_ = true;
}

void Engine::Reset() { World::Drop<Engine>(); }

Micros Engine::NextStandardDelta() const {
    std::int64_t next = frame_ + 1;
    // The difference of two rounded totals, not a rounded 1/60, so rounding errors do not add up
    // over many frames.
    return SecondsToMicros(next / 60.0) - SecondsToMicros(frame_ / 60.0);
}

void Engine::Frame(Micros dt) {
    ++frame_;
    now_ += dt;
    lastDelta_ = dt;
    scheduler.BeginFrame(frame_, now_);
    double dts = MicrosToSeconds(dt);
    // Hooks added during the loop wait for the next frame.
    std::vector<UpdateId> ids;
    ids.reserve(updates_.size());
    for (auto& u : updates_) ids.push_back(u.id);
    for (UpdateId id : ids) {
        // Looked up again by id, because an earlier hook may have removed this one or moved the
        // vector's elements.
        auto it = std::find_if(updates_.begin(), updates_.end(), [&](auto& u) { return u.id == id; });
        if (it == updates_.end()) continue;
        auto fn = it->fn;  // the hook may remove itself
        fn(dts);
    }
    scheduler.RunDue();
    tweens.Update(dt);
    scheduler.RunEndOfFrame();
    // Deleting a node can destroy more nodes (a routine frame going away, a
    // destructor); they land in the graveyard again and go in this frame too.
    while (!graveyard_.empty()) {
        // The batch is moved out first, so destructors can add to graveyard_ without changing the
        // vector being cleared.
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard_);
        dead.clear();
    }
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame(NextStandardDelta());
}

void Engine::RunSeconds(double seconds) {
    // The last frame is cut short to land exactly on the end time; zero seconds runs no frame.
    Micros end = now_ + SecondsToMicros(seconds);
    while (now_ < end) Frame(std::min(NextStandardDelta(), end - now_));
}

Engine::UpdateId Engine::AddUpdate(const void* owner, std::function<void(double)> update) {
    UpdateId id = nextUpdate_++;
    updates_.push_back({id, owner, std::move(update)});
    return id;
}

void Engine::RemoveUpdate(UpdateId id) {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [&](auto& u) { return u.id == id; }),
                   updates_.end());
}

void Engine::RemoveUpdates(const void* owner) {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [&](auto& u) { return u.owner == owner; }),
                   updates_.end());
}

void Engine::Graveyard(std::unique_ptr<Node> node) {
    if (!node) return;
    // The node goes inactive at once but stays allocated until the end of the frame.
    node->SetActive(false);
    graveyard_.push_back(std::move(node));
}

void Engine::ForgetNode(const Node* node) {
    tweens.KillTarget(node, false);
    scheduler.StopOwner(node);
    RemoveUpdates(node);
}

}  // namespace engine
