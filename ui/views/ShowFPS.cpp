#include "ui/views/ShowFPS.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "player/SettingManager.h"
#include "engine/scene/Canvas.h"

namespace ui {

ShowFPS::ShowFPS(std::string name) : engine::Text(std::move(name), "FPS:0.00") {
    fontSize = 60;
    color = {1, 0.92156863f, 0.015686275f, 1};
    size = {420, 80};
    engine::Engine::Current().AddUpdate(this, [this](double dt) { Tick(dt); });
}

ShowFPS::~ShowFPS() {
    if (auto* e = engine::Engine::CurrentOrNull()) e->RemoveUpdates(this);
}

void ShowFPS::Tick(double dt) {
    // Shown in developer mode only, in the upper left corner below the top bar.
    SetActive(SettingManager::IsDeveloperMode());
    if (const engine::Canvas* c = engine::CanvasOf(*this)) localPosition = {-c->size.x / 2 + 230, c->size.y / 2 - 230, 0};
    ++frames_;
    elapsed_ += dt;
    if (elapsed_ <= UPDATE_INTERVAL) return;
    fps_ = frames_ / elapsed_;
    frames_ = 0;
    elapsed_ = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "FPS:%.2f", fps_);
    text = buf;
}

}  // namespace ui
