// A pressable widget: an image (so every backend draws it like one) that
// runs its click callbacks when a press and its release both land on it.
// A button that is not interactable still covers what lies beneath it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Image.h"

namespace engine {

class Button : public Image {
public:
    using Callback = std::function<void()>;

    explicit Button(std::string name = {}, std::string spriteName = {}) : Image(std::move(name), std::move(spriteName)) {}

    bool interactable = true;
    std::vector<Callback> onClick;

    void AddListener(Callback callback) { onClick.push_back(std::move(callback)); }
    void RemoveAllListeners() { onClick.clear(); }
    // Runs the callbacks of the moment; a callback may replace the list or
    // destroy the button's view without upsetting the loop.
    void Click();
};

}  // namespace engine
