/*
 * Makes tweens that write straight into a field of a node or image. Each factory supplies an
 * accessor for its field; MakeField turns it into a start hook that reads the current value and a
 * step hook that writes the blend, and Make registers the result with the manager. The hooks hold
 * raw pointers, so the tweens of a node or image have to be killed before it is destroyed.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Image.h"

namespace engine {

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
    // Both hooks copy these pointers and so share the two values; plain captures would leave the
    // step hook with a start value that was never read.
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
    // Touches x alone, so it can run beside MoveY on one node, whereas Move writes the whole
    // position at each step.
    return MakeField<true>(node, seconds, to, [node]() -> float& { return node->localPosition.x; });
}

Tween Tweens::MoveY(Node* node, float to, double seconds) {
    return MakeField<true>(node, seconds, to, [node]() -> float& { return node->localPosition.y; });
}

Tween Tweens::Scale(Node* node, Vec3 to, double seconds) {
    return MakeField<false>(node, seconds, to, [node]() -> Vec3& { return node->localScale; });
}

Tween Tweens::Rotate(Node* node, float degrees, double seconds) {
    // The angle is blended as a plain number: 350 to 10 turns back through 340 degrees rather than
    // on through 20.
    return MakeField<true>(node, seconds, degrees, [node]() -> float& { return node->localRotation; });
}

Tween Tweens::Color(Image* image, engine::Color to, double seconds) {
    return MakeField<false>(image, seconds, to, [image]() -> engine::Color& { return image->color; });
}

Tween Tweens::Fade(Image* image, float alpha, double seconds) {
    // Color writes the whole colour, alpha included, so running it together with Fade makes the
    // two overwrite each other.
    return MakeField<false>(image, seconds, alpha, [image]() -> float& { return image->color.a; });
}

Tween Tweens::SizeY(Node* node, float to, double seconds) {
    return MakeField<false>(node, seconds, to, [node]() -> float& { return node->size.y; });
}

Tween Tweens::Custom(const void* target, double seconds, std::function<void(float)> apply) {
    return Make(target, seconds, nullptr, std::move(apply));
}

int Tweens::KillTarget(const void* target, bool complete) {
    // With no engine there are no tweens to kill, so a late call, for instance during shutdown,
    // gets 0.
    Engine* e = Engine::CurrentOrNull();
    return e ? e->tweens.KillTarget(target, complete) : 0;
}

}  // namespace engine
