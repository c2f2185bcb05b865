/*
 * Turns raw screen positions into handler callbacks. Press starts a gesture, Move makes it a drag
 * once it passes the threshold, and Release ends it; without a press the last two do nothing. The
 * threshold is one shared value, while each object keeps its own press state.
 */
#include "engine/input/PointerInput.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {
namespace {
struct Threshold {
    static constexpr World::Place kWorldPlace{"the drag threshold", World::Floor::Engine, World::Kind::Outside};
    float pixels = 10;
};
}  // namespace

void PointerInput::SetDragThreshold(float pixels) { World::Get<Threshold>().pixels = pixels; }
float PointerInput::DragThreshold() { return World::Get<Threshold>().pixels; }

void PointerInput::Press(Vec2 screen) {
    // A second press first ends the open gesture, so that one still gets its release.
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
        if (std::hypot(from.x, from.y) <= DragThreshold()) return;  // not a drag yet: the finger may wobble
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
    // A last jump can still start or continue a drag; Move must run before pressed_ is cleared, or
    // it would ignore it.
    if (screen.x != last_.x || screen.y != last_.y) Move(screen);
    pressed_ = false;
    PointerEvent e{screen, {0, 0}, pressAt_, dragging_};
    if (handler_) handler_->OnPointerUp(e);
    if (dragging_ && handler_) handler_->OnEndDrag(e);
    dragging_ = false;
}

}  // namespace engine
