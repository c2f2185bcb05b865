// Turns the toggles under it into one choice, reported as the index of the
// toggle that is on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "ui/views/UIToggle.h"

namespace ui {

class ToggleGroupExtension : public engine::Node {
public:
    explicit ToggleGroupExtension(std::string name) : engine::Node(std::move(name)) {}

    std::vector<UIToggle*> toggleGroup;
    std::function<void(int)> onToggleChanged;

    // Takes a toggle into the group, in order.
    void Add(UIToggle* toggle);
    void AddListener(std::function<void(int)> callback) { onToggleChanged = std::move(callback); }
    void OnValueChanged(bool value);
    int GetFirstActiveToggleIndex() const;
    // Turns on the toggle at `index` and every other one off; an index past the end does nothing.
    void SetToggleOn(int index);
    // A toggle of the group turned on: the others go off.
    void NotifyToggleOn(UIToggle* on);
};

}  // namespace ui
