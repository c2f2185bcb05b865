/*
 * Runs a copy of the click list and skips empty callbacks.
 */
#include "engine/scene/Button.h"

namespace engine {

void Button::Click() {
    if (!interactable) return;
    std::vector<Callback> callbacks = onClick;
    for (auto& c : callbacks)
        if (c) c();
}

}  // namespace engine
