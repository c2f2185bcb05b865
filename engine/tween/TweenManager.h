// Runs every started tween on the frame clock.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Micros.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class TweenManager {
public:
    void Add(std::shared_ptr<TweenCore> core);
    void Remove(const std::shared_ptr<TweenCore>& core);
    void Update(Micros dt);
    // Steps inside running sequences count for their own target too.
    int KillTarget(const void* target, bool complete);
    bool HasTweensFor(const void* target) const;
    size_t ActiveCount() const;  // sequences count once
    void Clear();

private:
    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::vector<std::shared_ptr<TweenCore>> pending_;  // added while updating
    bool updating_ = false;
};

}  // namespace engine
