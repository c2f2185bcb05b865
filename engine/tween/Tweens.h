#pragma once

#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/tween/Tween.h"

namespace engine {

class Node;
class Image;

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

}  // namespace engine
