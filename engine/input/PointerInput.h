// Pointer input: one pointer (a touch, or the mouse with its button down)
// turned into press, drag start, drag, release and drag end callbacks. A
// drag starts once the pointer has moved further than the drag threshold.
// Release is reported before drag end, as touch screens do.
#pragma once

#include "engine/core/Vec2.h"
#include "engine/input/PointerHandler.h"

namespace engine {

class PointerInput {
public:
    static void SetDragThreshold(float pixels);
    static float DragThreshold();

    void SetHandler(PointerHandler* handler) { handler_ = handler; }
    void Press(Vec2 screen);
    void Move(Vec2 screen);
    void Release(Vec2 screen);
    bool IsPressed() const { return pressed_; }

private:
    PointerHandler* handler_ = nullptr;
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressAt_;
    Vec2 last_;
};

}  // namespace engine
