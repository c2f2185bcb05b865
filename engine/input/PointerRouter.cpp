/*
 * Sends each gesture to one receiver chosen at the press: the frontmost button under the point, or
 * else the table. That choice holds until the release, so a drag begun on a button does not reach
 * the table. A press and release that both miss the table's hit test can click the background
 * button instead.
 */
#include "engine/input/PointerRouter.h"

#include "engine/scene/Button.h"
#include "engine/scene/Pick.h"

namespace engine {
namespace {
// The button may have been destroyed by its own click or a view closing
// meanwhile; only a button still found under the point counts.
bool StillThere(const std::vector<Node*>& layers, Button* b) {
    for (Node* layer : layers) {
        bool found = false;
        std::function<void(Node&)> walk = [&](Node& n) {
            if (&n == b) found = true;
            for (auto& c : n.Children())
                if (!found) walk(*c);
        };
        if (layer) walk(*layer);
        if (found) return true;
    }
    return false;
}
}  // namespace

Button* PointerRouter::ButtonAt(Vec2 screen) const {
    // The last layer is searched first, so a button there wins over one in an earlier layer.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if (!*it) continue;
        if (Button* b = PickFrontmost<Button>(**it, screen)) return b;
    }
    return nullptr;
}

void PointerRouter::OnPointerDown(const PointerEvent& e) {
    pressed_ = ButtonAt(e.position);
    backgroundPress_ = false;
    if (pressed_) {
        target_ = Target::Button;
        return;
    }
    target_ = Target::Table;
    // Without a hit test, a press that found no button counts as a background press.
    backgroundPress_ = background_ && !(tableHit_ && tableHit_(e.position));
    if (table_) table_->OnPointerDown(e);
}

void PointerRouter::OnPointerUp(const PointerEvent& e) {
    Target t = target_;
    target_ = Target::None;
    endDragToTable_ = t == Target::Table && e.dragging;
    if (t == Target::Button) {
        Button* b = pressed_;
        pressed_ = nullptr;
        // StillThere compares addresses only and must come first, as b may already be deleted.
        // Moving away and back does not cancel the click.
        if (b && StillThere(layers_, b) && b->ActiveInHierarchy() && ButtonAt(e.position) == b) b->Click();
        return;
    }
    if (t != Target::Table) return;
    if (table_) table_->OnPointerUp(e);
    if (backgroundPress_ && !e.dragging && !(tableHit_ && tableHit_(e.position))) {
        backgroundPress_ = false;
        // The background button is asked for only now, after the table has handled the release.
        if (Button* bg = background_ ? background_() : nullptr; bg && bg->ActiveInHierarchy()) bg->Click();
    }
    backgroundPress_ = false;
}

void PointerRouter::OnBeginDrag(const PointerEvent& e) {
    if (target_ == Target::Table && table_) table_->OnBeginDrag(e);
}

void PointerRouter::OnDrag(const PointerEvent& e) {
    if (target_ == Target::Table && table_) table_->OnDrag(e);
}

void PointerRouter::OnEndDrag(const PointerEvent& e) {
    // The drag end follows the release, which has already cleared the target.
    if (endDragToTable_ && table_) table_->OnEndDrag(e);
    endDragToTable_ = false;
}

}  // namespace engine
