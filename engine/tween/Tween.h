// Tweens: a value of a node changes over a duration along an ease curve.
// A tween captures its start value when it starts running (for a sequence
// step: when the sequence reaches it), so chained moves compose.
//
//   auto t = Tweens::Move(card, {0, -35, 1}, 0.3).SetEase(Ease::OutCubic).OnComplete([] {...});
//   Sequence s; s.Append(Tweens::Move(n, p, 0.5)).AppendInterval(0.3).AppendCallback(f); s.Play();
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetRelative(bool relative = true);
    Tween& SetDelay(double seconds);
    // -1 repeats without end. With `yoyo` every other loop plays backwards
    // (a sequence restarts instead).
    Tween& SetLoops(int loops, bool yoyo = false);
    Tween& OnComplete(std::function<void()> callback);
    // Stops the tween; with `complete` it jumps to its end value and runs its callback.
    void Kill(bool complete = false);
    bool IsActive() const;
    const std::shared_ptr<TweenCore>& Core() const { return core_; }

private:
    std::shared_ptr<TweenCore> core_;
};

}  // namespace engine
