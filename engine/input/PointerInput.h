// Pointer input: one pointer (a touch, or the mouse with its button down)
// turned into press, drag start, drag, release and drag end callbacks. A
// drag starts once the pointer has moved further than the drag threshold.
// Release is reported before drag end, as touch screens do.
#pragma once

#include "engine/core/Vec2.h"

namespace engine {

struct PointerEvent {
    Vec2 position;       // screen pixels, origin lower-left, y up
    Vec2 delta;          // movement since the last event
    Vec2 pressPosition;  // where the press began
    bool dragging = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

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
