// One named animation's length, its sampling function and its end event.
#pragma once

#include <functional>

namespace engine {

struct AnimationClip {
    double seconds = 0;
    std::function<void(float t)> sample;  // t in [0, 1], linear clip time
    std::function<void()> endEvent;
};

}  // namespace engine
