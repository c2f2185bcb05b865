#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace engine {

void TweenManager::Add(std::shared_ptr<TweenCore> core) {
    if (updating_) pending_.push_back(std::move(core));
    else tweens_.push_back(std::move(core));
}

void TweenManager::Update(Micros dt) {
    updating_ = true;
    // Steps owned by a sequence were registered by their factory too; they are
    // driven only by the sequence.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto core = tweens_[i];
        if (core->killed || core->finished) continue;
        core->Advance(dt);
    }
    updating_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](auto& c) { return c->killed || c->finished; }),
                  tweens_.end());
    for (auto& p : pending_) tweens_.push_back(std::move(p));
    pending_.clear();
}

void TweenManager::Remove(const std::shared_ptr<TweenCore>& core) {
    auto drop = [&](std::vector<std::shared_ptr<TweenCore>>& list) {
        list.erase(std::remove(list.begin(), list.end(), core), list.end());
    };
    if (updating_) {
        // Erasing from the list being walked would skip entries; park it instead.
        for (auto& c : tweens_)
            if (c == core) {
                c = std::make_shared<TweenCore>();
                c->killed = true;
            }
    } else {
        drop(tweens_);
    }
    drop(pending_);
}

namespace {
// The running tweens aimed at `target`: top-level ones and steps inside
// sequences that are still to finish.
void CollectFor(const std::shared_ptr<TweenCore>& core, const void* target,
                std::vector<std::shared_ptr<TweenCore>>& out) {
    if (core->killed || core->finished) return;
    if (core->target == target) {
        out.push_back(core);
        return;
    }
    for (auto& s : core->steps)
        if (s.tween && !s.done) CollectFor(s.tween, target, out);
}
}  // namespace

int TweenManager::KillTarget(const void* target, bool complete) {
    // Completion callbacks may start or kill tweens, so kill from a snapshot.
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (auto& c : tweens_) CollectFor(c, target, hit);
    for (auto& c : pending_) CollectFor(c, target, hit);
    int n = 0;
    for (auto& c : hit) {
        if (c->killed || c->finished) continue;
        Tween(c).Kill(complete);
        ++n;
    }
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto& c : tweens_) n += (!c->killed && !c->finished);
    for (auto& c : pending_) n += (!c->killed && !c->finished);
    return n;
}

bool TweenManager::HasTweensFor(const void* target) const {
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (auto& c : tweens_) CollectFor(c, target, hit);
    for (auto& c : pending_) CollectFor(c, target, hit);
    return !hit.empty();
}

void TweenManager::Clear() {
    tweens_.clear();
    pending_.clear();
}

}  // namespace engine
