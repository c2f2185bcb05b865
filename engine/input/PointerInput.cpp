#include "engine/input/PointerInput.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {
namespace {
float gThreshold = 10;
}

void PointerInput::SetDragThreshold(float pixels) { gThreshold = pixels; }
float PointerInput::DragThreshold() { return gThreshold; }

void PointerInput::Press(Vec2 screen) {
    if (pressed_) Release(last_);
    pressed_ = true;
    dragging_ = false;
    pressAt_ = last_ = screen;
    if (handler_) handler_->OnPointerDown({screen, {0, 0}, screen, false});
}

void PointerInput::Move(Vec2 screen) {
    if (!pressed_) return;
    Vec2 delta = screen - last_;
    if (!dragging_) {
        Vec2 from = screen - pressAt_;
        if (std::hypot(from.x, from.y) <= gThreshold) return;  // not a drag yet: the finger may wobble
        dragging_ = true;
        // The drag's first delta is measured from the press, so the held cards stay under the finger.
        delta = screen - pressAt_;
        if (handler_) handler_->OnBeginDrag({screen, {0, 0}, pressAt_, true});
    }
    last_ = screen;
    if (handler_) handler_->OnDrag({screen, delta, pressAt_, true});
}

void PointerInput::Release(Vec2 screen) {
    if (!pressed_) return;
    if (screen.x != last_.x || screen.y != last_.y) Move(screen);
    pressed_ = false;
    PointerEvent e{screen, {0, 0}, pressAt_, dragging_};
    if (handler_) handler_->OnPointerUp(e);
    if (dragging_ && handler_) handler_->OnEndDrag(e);
    dragging_ = false;
}

}  // namespace engine

namespace engine {
namespace {
// Joins the world: the drag threshold.
const World::Part kWorldPart{"the drag threshold", World::Floor::Engine, World::Kind::Outside,
                                 [] { gThreshold = 10; }};
}  // namespace
}  // namespace engine
