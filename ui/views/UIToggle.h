// An on/off button: a switch with its own state, alone or one choice of a
// ToggleGroupExtension.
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

}  // namespace ui
