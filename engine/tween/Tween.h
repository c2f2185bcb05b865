// Tweens: a value of a node changes over a duration along an ease curve.
// A tween captures its start value when it starts running (for a sequence
// step: when the sequence reaches it), so chained moves compose.
//
//   auto t = Tweens::Move(card, {0, -35, 1}, 0.3).SetEase(Ease::OutCubic).OnComplete([] {...});
//   Sequence s; s.Append(Tweens::Move(n, p, 0.5)).AppendInterval(0.3).AppendCallback(f); s.Play();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/core/Color.h"
#include "engine/core/Micros.h"
#include "engine/tween/Ease.h"

namespace engine {

class Node;
class Image;
class TweenManager;

struct TweenCore {
    const void* target = nullptr;  // killed with the target
    Micros duration = 0;
    Micros elapsed = 0;
    Micros delay = 0;
    Ease ease = DEFAULT_EASE;
    int loops = 1;  // -1: forever
    bool yoyo = false;
    std::int64_t loopIndex = 0;  // loops played through so far
    Micros position = 0;         // sequences: time reached within the current loop
    bool relative = false;
    bool started = false;
    bool killed = false;
    bool finished = false;
    std::function<void(bool relative)> onStart;  // captures the start value
    std::function<void(float eased)> apply;
    std::function<void()> onComplete;
    // Sequence steps: child tweens with their start offsets, run by this one.
    struct Step {
        Micros at = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool done = false;
    };
    std::vector<Step> steps;
    bool isSequence = false;

    void Start();
    // Moves to `time` within the current loop.
    void Seek(Micros time);
    // Moves on by `dt`, delay and loops included; true once the tween ended.
    bool Advance(Micros dt);
    // Length of the tween with all its loops (one for an endless one).
    Micros Span() const;
    // As a step of a sequence: moves to `local` from the step's start, loops
    // included; true once the step has run to its end.
    bool SeekAsStep(Micros local);
    // Sequences: every step plays again from the start.
    void Rewind();

private:
    void SeekSteps(Micros time);  // one pass over the steps due by `time`
};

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

// Factory of tweens on scene nodes; every tween it makes is already running.
class Tweens {
public:
    static Tween Move(Node* node, Vec3 to, double seconds);  // local position
    static Tween MoveX(Node* node, float to, double seconds);
    static Tween MoveY(Node* node, float to, double seconds);
    static Tween Scale(Node* node, Vec3 to, double seconds);
    static Tween Rotate(Node* node, float degrees, double seconds);
    static Tween Color(Image* image, engine::Color to, double seconds);
    static Tween Fade(Image* image, float alpha, double seconds);
    static Tween SizeY(Node* node, float to, double seconds);
    // A bare tween calling `apply` with eased progress 0..1.
    static Tween Custom(const void* target, double seconds, std::function<void(float)> apply);
    static int KillTarget(const void* target, bool complete = false);
};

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
