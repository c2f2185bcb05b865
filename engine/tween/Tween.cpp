/*
 * Passes the settings of a handle on to the TweenCore it shares with its copies, and ends a tween
 * on request. A handle without a core ignores these calls.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Start reads this once, so changing it on a tween that has started has no effect.
    if (core_) core_->relative = relative;
    return *this;
}
Tween& Tween::SetDelay(double seconds) {
    if (core_) core_->delay = SecondsToMicros(seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, bool yoyo) {
    if (core_) {
        core_->loops = loops;
        core_->yoyo = yoyo;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
    return *this;
}
void Tween::Kill(bool complete) {
    // The callback may drop this very handle; keep the tween alive meanwhile.
    std::shared_ptr<TweenCore> core = core_;
    if (!core || core->killed || core->finished) return;
    if (complete) {
        core->Start();
        core->delay = 0;
        // The last loop decides where a yoyo tween ends: with 2 loops, index 1 plays backwards and
        // Seek lands on the start value.
        if (!core->isSequence && core->loops > 1) core->loopIndex = core->loops - 1;
        core->elapsed = core->duration;
        core->Seek(core->duration);
        if (core->killed || core->finished) return;  // a step callback ended it first
        // Set before the callback, so a Kill made inside it returns early.
        core->finished = true;
        if (auto done = core->onComplete) done();
    }
    core->killed = true;
}
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->finished; }

}  // namespace engine
