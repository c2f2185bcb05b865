// Sends each press to whoever is in front: the front-most shown button of the
// view layers, else the table. A press and release on the table that hit
// nothing of it (no card, no stock pile) is a click on the table background.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/PointerInput.h"

namespace engine {

class Node;
class Button;

class PointerRouter : public PointerHandler {
public:
    // The table's handler; it gets every press that no button takes.
    void SetTable(PointerHandler* table) { table_ = table; }
    // True when a press at that screen point lands on something of the table.
    void SetTableHitTest(std::function<bool(Vec2)> hitTest) { tableHit_ = std::move(hitTest); }
    // The button standing for the table background; found again at every
    // click, so it may be replaced.
    void SetBackground(std::function<Button*()> background) { background_ = std::move(background); }
    // Layers searched for buttons, the one added last in front.
    void AddLayer(Node* layer) { layers_.push_back(layer); }
    void ClearLayers() { layers_.clear(); }

    // The front-most shown button under the point in the layers, or none.
    Button* ButtonAt(Vec2 screen) const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

private:
    enum class Target { None, Button, Table };
    PointerHandler* table_ = nullptr;
    std::function<bool(Vec2)> tableHit_;
    std::function<Button*()> background_;
    std::vector<Node*> layers_;
    Target target_ = Target::None;
    Button* pressed_ = nullptr;
    bool backgroundPress_ = false;
    bool endDragToTable_ = false;
};

}  // namespace engine
