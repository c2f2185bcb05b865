/*
 * Holds a list of toggles as one choice and reports the chosen one by its place in the list, which
 * is the order of the Add calls. The group keeps plain pointers and does not own the toggles.
 */
#include "ui/views/ToggleGroupExtension.h"

#include "engine/core/Log.h"

namespace ui {

void ToggleGroupExtension::Add(UIToggle* toggle) {
    if (!toggle) {
        engine::Log::Error("ToggleGroup is null!");
        return;
    }
    toggle->group = this;
    toggleGroup.push_back(toggle);
    // The listener captures the group, so the group must still exist whenever one of its toggles
    // changes.
    toggle->onValueChanged.push_back([this](bool value) { OnValueChanged(value); });
}

void ToggleGroupExtension::OnValueChanged(bool value) {
    // Only a toggle turning on makes a choice.
    if (value && onToggleChanged) onToggleChanged(GetFirstActiveToggleIndex());
}

int ToggleGroupExtension::GetFirstActiveToggleIndex() const {
    for (size_t i = 0; i < toggleGroup.size(); ++i)
        if (toggleGroup[i]->isOn) return static_cast<int>(i);
    // No toggle is on, or the group is empty.
    return -1;
}

void ToggleGroupExtension::SetToggleOn(int index) {
    if (index < 0 || index >= static_cast<int>(toggleGroup.size())) return;
    toggleGroup[static_cast<size_t>(index)]->SetIsOn(true);
    for (size_t i = 0; i < toggleGroup.size(); ++i)
        if (static_cast<int>(i) != index) toggleGroup[i]->SetIsOn(false);
}

void ToggleGroupExtension::NotifyToggleOn(UIToggle* on) {
    for (UIToggle* t : toggleGroup)
        if (t != on) t->SetIsOn(false);
}

}  // namespace ui
