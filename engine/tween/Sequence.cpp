/*
 * Builds one TweenCore out of timed steps and hands it to the manager on Play. Two marks place
 * each new step: the total duration so far, where an appended step begins, and lastStart_, where a
 * joined one begins.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Sequence::Sequence() : core_(std::make_shared<TweenCore>()) {
    core_->isSequence = true;
    core_->ease = Ease::Linear;
}

Sequence& Sequence::Insert(Micros at, const Tween& tween) {
    auto child = tween.Core();
    if (!child) return *this;
    // The child is driven by the sequence, not by the manager.
    Engine::Current().tweens.Remove(child);
    if (child->loops == -1) {
        Log::Warning("Sequence: an endless step plays once");
        child->loops = 1;
    }
    // Its delay moves the step within the sequence.
    at += child->delay;
    child->delay = 0;
    lastStart_ = at;
    core_->steps.push_back({at, child, nullptr});
    // With 1.0 s so far, a 0.5 s tween delayed by 0.2 s starts at 1.2 s and stretches the sequence
    // to 1.7 s. Span is read now, so loops set on the step afterwards are not counted.
    core_->duration = std::max(core_->duration, at + child->Span());
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) { return Insert(core_->duration, tween); }

Sequence& Sequence::Join(const Tween& tween) { return Insert(lastStart_, tween); }

Sequence& Sequence::AppendInterval(double seconds) {
    lastStart_ = core_->duration;
    core_->duration += SecondsToMicros(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    lastStart_ = core_->duration;
    core_->steps.push_back({core_->duration, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::SetTarget(const void* target) {
    core_->target = target;
    return *this;
}

Tween Sequence::Play() {
    Engine::Current().tweens.Add(core_);
    return Tween(core_);
}

}  // namespace engine
