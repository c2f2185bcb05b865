#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Image.h"

namespace engine {

// ---- TweenCore ----

void TweenCore::Start() {
    if (started) return;
    started = true;
    if (onStart) onStart(relative);
}

Micros TweenCore::Span() const { return loops > 1 ? duration * loops : duration; }

void TweenCore::Rewind() {
    position = 0;
    for (auto& s : steps) {
        s.done = false;
        if (s.tween) {
            s.tween->loopIndex = 0;
            s.tween->Rewind();
        }
    }
}

bool TweenCore::SeekAsStep(Micros local) {
    std::int64_t count = loops > 1 ? loops : 1;
    Micros span = duration * count;
    local = std::min(local, span);
    std::int64_t index = duration > 0 ? std::min<std::int64_t>(local / duration, count - 1) : count - 1;
    while (loopIndex < index) {
        // Finish the loop being left so that nested steps are not skipped.
        Seek(duration);
        if (killed) return false;
        ++loopIndex;
        if (isSequence) Rewind();
    }
    Seek(local - index * duration);
    return local >= span;
}

void TweenCore::SeekSteps(Micros time) {
    // By index: a callback may append to this very sequence.
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].done || time < steps[i].at) continue;
        if (steps[i].callback) {
            steps[i].done = true;
            auto callback = steps[i].callback;
            callback();
            if (killed) return;
            continue;
        }
        std::shared_ptr<TweenCore> child = steps[i].tween;
        if (!child->killed) {
            child->Start();
            bool ended = child->SeekAsStep(time - steps[i].at);
            if (killed) return;
            if (ended && !child->killed) {
                steps[i].done = true;
                child->finished = true;
                if (auto done = child->onComplete) done();
                if (killed) return;
            }
        }
        if (child->killed) steps[i].done = true;
    }
}

void TweenCore::Seek(Micros time) {
    if (isSequence) {
        // Cross the step boundaries passed since the last position in time
        // order, so a long frame fires callbacks and takes start values in the
        // order that short frames would.
        std::vector<Micros> marks;
        for (auto& s : steps) {
            if (s.done) continue;
            for (Micros m : {s.at, s.at + (s.tween ? s.tween->Span() : 0)})
                if (m > position && m < time) marks.push_back(m);
        }
        std::sort(marks.begin(), marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        for (Micros m : marks) {
            SeekSteps(m);
            if (killed) return;
        }
        SeekSteps(time);
        position = time;
        return;
    }
    double t = duration > 0 ? static_cast<double>(time) / static_cast<double>(duration) : 1.0;
    if (yoyo && loopIndex % 2 == 1) t = 1 - t;  // every other loop plays backwards
    if (apply) apply(Evaluate(ease, static_cast<float>(t)));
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
        if (!isSequence && duration > 0 && elapsed > duration) {
            // Whole loops inside one long frame leave nothing behind but the
            // loop count; skip them instead of applying each.
            std::int64_t passed = (elapsed - 1) / duration;
            if (loops != -1) passed = std::max<std::int64_t>(0, std::min<std::int64_t>(passed, loops - 1 - loopIndex));
            loopIndex += passed;
            elapsed -= passed * duration;
        }
        Seek(std::min(elapsed, duration));
        if (killed) return true;
        if (elapsed < duration) return false;
        if (loops == -1 || loopIndex + 1 < loops) {
            if (duration <= 0 && loops == -1) return false;  // a zero-length endless loop would spin
            if (duration <= 0 && !isSequence) {
                loopIndex = loops - 1;
                continue;
            }
            elapsed -= duration;
            ++loopIndex;
            // Every loop replays from the start values taken when the tween started.
            if (isSequence) Rewind();
            continue;
        }
        finished = true;
        if (auto done = onComplete) done();  // a copy: the callback may replace it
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
    // The callback may drop this very handle; keep the tween alive meanwhile.
    std::shared_ptr<TweenCore> core = core_;
    if (!core || core->killed || core->finished) return;
    if (complete) {
        core->Start();
        core->delay = 0;
        if (!core->isSequence && core->loops > 1) core->loopIndex = core->loops - 1;
        core->elapsed = core->duration;
        core->Seek(core->duration);
        if (core->killed || core->finished) return;  // a step callback ended it first
        core->finished = true;
        if (auto done = core->onComplete) done();
    }
    core->killed = true;
}
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->finished; }

// ---- Sequence ----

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

float Lerp(float from, float to, float t) { return from + (to - from) * t; }
Vec3 Lerp(Vec3 from, Vec3 to, float t) { return Vec3::Lerp(from, to, t); }
engine::Color Lerp(engine::Color from, engine::Color to, float t) { return engine::Color::Lerp(from, to, t); }

// A tween of one field: the start value is read when the tween starts, not
// when it is made; a relative tween (where the field allows one) adds its
// target to that start value.
template <bool CanBeRelative, typename T, typename Field>
Tween MakeField(const void* target, double seconds, T to, Field field) {
    auto from = std::make_shared<T>();
    auto dest = std::make_shared<T>(to);
    return Make(
        target, seconds,
        [field, from, dest](bool relative) {
            *from = field();
            if constexpr (CanBeRelative) {
                if (relative) *dest = *from + *dest;
            }
        },
        [field, from, dest](float t) { field() = Lerp(*from, *dest, t); });
}
}  // namespace

Tween Tweens::Move(Node* node, Vec3 to, double seconds) {
    return MakeField<true>(node, seconds, to, [node]() -> Vec3& { return node->localPosition; });
}

Tween Tweens::MoveX(Node* node, float to, double seconds) {
    return MakeField<true>(node, seconds, to, [node]() -> float& { return node->localPosition.x; });
}

Tween Tweens::MoveY(Node* node, float to, double seconds) {
    return MakeField<true>(node, seconds, to, [node]() -> float& { return node->localPosition.y; });
}

Tween Tweens::Scale(Node* node, Vec3 to, double seconds) {
    return MakeField<false>(node, seconds, to, [node]() -> Vec3& { return node->localScale; });
}

Tween Tweens::Rotate(Node* node, float degrees, double seconds) {
    return MakeField<true>(node, seconds, degrees, [node]() -> float& { return node->localRotation; });
}

Tween Tweens::Color(Image* image, engine::Color to, double seconds) {
    return MakeField<false>(image, seconds, to, [image]() -> engine::Color& { return image->color; });
}

Tween Tweens::Fade(Image* image, float alpha, double seconds) {
    return MakeField<false>(image, seconds, alpha, [image]() -> float& { return image->color.a; });
}

Tween Tweens::SizeY(Node* node, float to, double seconds) {
    return MakeField<false>(node, seconds, to, [node]() -> float& { return node->size.y; });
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
