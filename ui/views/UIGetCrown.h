// The large crown shown over the calendar after a daily win.
#pragma once

#include "engine/scene/AnimationPlayer.h"
#include "engine/scene/Node.h"

namespace ui {

class UIGetCrown : public engine::Node {
public:
    static constexpr const char* CLIP = "AM_GetCrown";
    explicit UIGetCrown(std::string name = "getCrownAnim") : engine::Node(std::move(name)) {}
    engine::AnimationPlayer ani{this};

    void Show() {
        SetActive(true);
        ani.Play(CLIP);
    }
    void Hide() {
        ani.Stop();
        SetActive(false);
    }
};

}  // namespace ui
