#include "ui/views/UIToggle.h"

#include "ui/views/ToggleGroupExtension.h"

namespace ui {

UIToggle::UIToggle(std::string name, std::string spriteName) : engine::Button(std::move(name), std::move(spriteName)) {
    AddListener([this] { OnPressed(); });
}

void UIToggle::OnPressed() {
    // A choice of a group stays on when pressed again.
    if (group && isOn) return;
    SetIsOn(!isOn);
}

void UIToggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    if (value && group) group->NotifyToggleOn(this);
    Restyle();
    for (auto listeners = onValueChanged; auto& cb : listeners) cb(value);
}

}  // namespace ui
