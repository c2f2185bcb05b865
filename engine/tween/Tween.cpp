#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/Widgets.h"

namespace engine {

// ---- TweenCore ----

void TweenCore::Start() {
    if (started) return;
    started = true;
    if (onStart) onStart(relative);
}

void TweenCore::Seek(Micros time) {
    if (isSequence) {
        for (auto& s : steps) {
            if (s.done || time < s.at) continue;
            if (s.callback) {
                s.done = true;
                s.callback();
                if (killed) return;
                continue;
            }
            TweenCore& child = *s.tween;
            if (child.killed) {
                s.done = true;
                continue;
            }
            child.Start();
            Micros local = std::min(time - s.at, child.duration);
            child.elapsed = local;
            child.Seek(local);
            if (local >= child.duration) {
                s.done = true;
                child.finished = true;
                if (child.onComplete) child.onComplete();
                if (killed) return;
            }
        }
        return;
    }
    float t = duration > 0 ? static_cast<float>(time) / static_cast<float>(duration) : 1.0f;
    if (apply) apply(Evaluate(ease, t));
}

bool TweenCore::Advance(Micros dt) {
    if (killed || finished) return true;
    if (delay > 0) {
        Micros used = std::min(delay, dt);
        delay -= used;
        dt -= used;
        if (delay > 0) return false;
    }
    Start();
    if (killed) return true;
    elapsed += dt;
    while (true) {
        Micros local = std::min(elapsed, duration);
        Seek(local);
        if (killed) return true;
        if (elapsed < duration) return false;
        if (loops == -1 || loops > 1) {
            if (loops > 1) --loops;
            elapsed -= duration;
            if (duration <= 0) return false;  // a zero-length endless loop would spin
            // Loops restart from the start value.
            if (isSequence)
                for (auto& s : steps) s.done = false;
            continue;
        }
        finished = true;
        if (onComplete) onComplete();
        return true;
    }
}

// ---- Tween handle ----

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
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
    if (!core_ || core_->killed || core_->finished) return;
    if (complete) {
        core_->Start();
        core_->elapsed = core_->duration;
        core_->loops = 1;
        core_->Seek(core_->duration);
        core_->finished = true;
        if (core_->onComplete) core_->onComplete();
    }
    core_->killed = true;
}
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->finished; }

// ---- Sequence ----

Sequence::Sequence() : core_(std::make_shared<TweenCore>()) {
    core_->isSequence = true;
    core_->ease = Ease::Linear;
}

Sequence& Sequence::Append(const Tween& tween) {
    auto child = tween.Core();
    if (!child) return *this;
    // The child is driven by the sequence, not by the manager.
    Engine::Current().tweens.Remove(child);
    lastStart_ = core_->duration;
    core_->steps.push_back({core_->duration, child, nullptr});
    core_->duration += child->duration + child->delay;
    child->delay = 0;
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto child = tween.Core();
    if (!child) return *this;
    Engine::Current().tweens.Remove(child);
    core_->steps.push_back({lastStart_, child, nullptr});
    core_->duration = std::max(core_->duration, lastStart_ + child->duration);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    core_->duration += SecondsToMicros(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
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

// ---- factories ----

namespace {
// Factory tweens run at once; Sequence::Append takes them back out of the manager.
Tween Make(const void* target, double seconds, std::function<void(bool)> onStart, std::function<void(float)> apply) {
    auto core = std::make_shared<TweenCore>();
    core->target = target;
    core->duration = SecondsToMicros(seconds);
    core->onStart = std::move(onStart);
    core->apply = std::move(apply);
    Engine::Current().tweens.Add(core);
    return Tween(core);
}
}  // namespace

Tween Tweens::Move(Node* node, Vec3 to, double seconds) {
    auto from = std::make_shared<Vec3>();
    auto dest = std::make_shared<Vec3>(to);
    return Make(
        node, seconds,
        [node, from, dest](bool relative) {
            *from = node->localPosition;
            if (relative) *dest = *from + *dest;
        },
        [node, from, dest](float t) { node->localPosition = Vec3::Lerp(*from, *dest, t); });
}

Tween Tweens::MoveX(Node* node, float to, double seconds) {
    auto from = std::make_shared<float>();
    auto dest = std::make_shared<float>(to);
    return Make(
        node, seconds,
        [node, from, dest](bool relative) {
            *from = node->localPosition.x;
            if (relative) *dest += *from;
        },
        [node, from, dest](float t) { node->localPosition.x = *from + (*dest - *from) * t; });
}

Tween Tweens::MoveY(Node* node, float to, double seconds) {
    auto from = std::make_shared<float>();
    auto dest = std::make_shared<float>(to);
    return Make(
        node, seconds,
        [node, from, dest](bool relative) {
            *from = node->localPosition.y;
            if (relative) *dest += *from;
        },
        [node, from, dest](float t) { node->localPosition.y = *from + (*dest - *from) * t; });
}

Tween Tweens::Scale(Node* node, Vec3 to, double seconds) {
    auto from = std::make_shared<Vec3>();
    return Make(
        node, seconds, [node, from](bool) { *from = node->localScale; },
        [node, from, to](float t) { node->localScale = Vec3::Lerp(*from, to, t); });
}

Tween Tweens::Rotate(Node* node, float degrees, double seconds) {
    auto from = std::make_shared<float>();
    auto dest = std::make_shared<float>(degrees);
    return Make(
        node, seconds,
        [node, from, dest](bool relative) {
            *from = node->localRotation;
            if (relative) *dest += *from;
        },
        [node, from, dest](float t) { node->localRotation = *from + (*dest - *from) * t; });
}

Tween Tweens::Color(Image* image, engine::Color to, double seconds) {
    auto from = std::make_shared<engine::Color>();
    return Make(
        image, seconds, [image, from](bool) { *from = image->color; },
        [image, from, to](float t) { image->color = engine::Color::Lerp(*from, to, t); });
}

Tween Tweens::Fade(Image* image, float alpha, double seconds) {
    auto from = std::make_shared<float>();
    return Make(
        image, seconds, [image, from](bool) { *from = image->color.a; },
        [image, from, alpha](float t) { image->color.a = *from + (alpha - *from) * t; });
}

Tween Tweens::SizeY(Node* node, float to, double seconds) {
    auto from = std::make_shared<float>();
    return Make(
        node, seconds, [node, from](bool) { *from = node->size.y; },
        [node, from, to](float t) { node->size.y = *from + (to - *from) * t; });
}

Tween Tweens::Custom(const void* target, double seconds, std::function<void(float)> apply) {
    return Make(target, seconds, nullptr, std::move(apply));
}

int Tweens::KillTarget(const void* target, bool complete) {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->tweens.KillTarget(target, complete) : 0;
}

// ---- manager ----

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

int TweenManager::KillTarget(const void* target, bool complete) {
    int n = 0;
    auto killIn = [&](std::vector<std::shared_ptr<TweenCore>>& list) {
        for (auto& c : list) {
            if (c->killed || c->finished || c->target != target) continue;
            Tween(c).Kill(complete);
            ++n;
        }
    };
    killIn(tweens_);
    killIn(pending_);
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto& c : tweens_) n += (!c->killed && !c->finished);
    for (auto& c : pending_) n += (!c->killed && !c->finished);
    return n;
}

bool TweenManager::HasTweensFor(const void* target) const {
    for (auto& c : tweens_)
        if (!c->killed && !c->finished && c->target == target) return true;
    for (auto& c : pending_)
        if (!c->killed && !c->finished && c->target == target) return true;
    return false;
}

}  // namespace engine
