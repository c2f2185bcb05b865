// One pointer event as handlers receive it.
#pragma once

#include "engine/core/Vec2.h"

namespace engine {

struct PointerEvent {
    Vec2 position;       // screen pixels, origin lower-left, y up
    Vec2 delta;          // movement since the last event
    Vec2 pressPosition;  // where the press began
    bool dragging = false;
};

}  // namespace engine
