// A frame-rate label for measuring, shown in developer mode: frames counted
// over at least half a second of frame time, as "FPS:" with two decimals.
#pragma once

#include <string>

#include "engine/scene/Text.h"

namespace ui {

class ShowFPS : public engine::Text {
public:
    static constexpr double UPDATE_INTERVAL = 0.5;  // seconds
    explicit ShowFPS(std::string name = "ShowFPS");
    ~ShowFPS() override;

    // Counts one frame of `dt` seconds.
    void Tick(double dt);
    double Rate() const { return fps_; }

private:
    int frames_ = 0;
    double elapsed_ = 0;
    double fps_ = 0;
};

}  // namespace ui
