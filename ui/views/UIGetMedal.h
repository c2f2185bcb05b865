// The medal shown over the calendar after the daily win that earned it:
// one of three (10 days, 20 days, the whole month).
#pragma once

#include <vector>

#include "engine/scene/AnimationPlayer.h"
#include "engine/scene/Node.h"

namespace ui {

class UIGetMedal : public engine::Node {
public:
    static constexpr const char* CLIP = "AM_GetMedal";
    explicit UIGetMedal(std::string name = "getMetalAnim") : engine::Node(std::move(name)) {}
    engine::AnimationPlayer ani{this};
    std::vector<engine::Node*> medalList;

    void Show(int index) {
        SetActive(true);
        for (size_t i = 0; i < medalList.size(); ++i) medalList[i]->SetActive(static_cast<int>(i) == index);
        ani.Play(CLIP);
    }
    void Hide() {
        ani.Stop();
        SetActive(false);
    }
};

}  // namespace ui
