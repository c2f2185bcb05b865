// Switches: `UIToggle` is an on/off button (a switch with its own state), and
// `ToggleGroupExtension` turns the toggles under it into one choice, reported
// as the index of the toggle that is on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Button.h"

namespace ui {

class ToggleGroupExtension;

class UIToggle : public engine::Button {
public:
    UIToggle(std::string name, std::string spriteName);

    bool isOn = false;
    // Set by the group: a toggle of a group is turned off only by another one turning on.
    ToggleGroupExtension* group = nullptr;
    std::vector<std::function<void(bool)>> onValueChanged;
    // Redraws the toggle for its state (the owner's look).
    std::function<void(UIToggle&)> onStyle;

    // Announces the change to the listeners; no change announces nothing.
    void SetIsOn(bool value);
    void Restyle() {
        if (onStyle) onStyle(*this);
    }

private:
    void OnPressed();
};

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
