// Finding what lies under a screen point: the front-most node of a kind in
// a subtree, in draw order (later siblings and children are in front).
#pragma once

#include <functional>

#include "engine/scene/Node.h"
#include "engine/scene/Image.h"

namespace engine {

// The front-most shown node under `screen` that passes `accept`.
Node* PickFrontmost(Node& root, Vec2 screen, const std::function<bool(Node&)>& accept);

template <typename T>
T* PickFrontmost(Node& root, Vec2 screen) {
    return static_cast<T*>(PickFrontmost(root, screen, [](Node& n) { return dynamic_cast<T*>(&n) != nullptr; }));
}

}  // namespace engine
