// Tweens, intervals and callbacks played one after another (or joined).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Micros.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Sequence {
public:
    Sequence();
    // A step's own delay shifts it within the sequence, its loops play inside
    // it (an endless one plays once).
    Sequence& Append(const Tween& tween);
    // Starts with the step added last (tween, interval or callback).
    Sequence& Join(const Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& SetTarget(const void* target);
    Tween Play();  // hands the sequence to the running tweens

private:
    Sequence& Insert(Micros at, const Tween& tween);

    std::shared_ptr<TweenCore> core_;
    Micros lastStart_ = 0;
};

}  // namespace engine
