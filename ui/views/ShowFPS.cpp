#include "ui/views/ShowFPS.h"

#include "rules/ShareData.h"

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
    // Shown in developer mode only, in the upper left corner below the top
    // bar; in landscape beside the menu's side bar rather than over it.
    SetActive(SettingManager::IsDeveloperMode());
    if (const engine::Canvas* c = engine::CanvasOf(*this)) {
        float inset = 230;
        if (c->size.x > c->size.y) inset += static_cast<float>(ShareData::MENU_BAR_HEIGHT);
        const float x = c->size.x / 2 - inset;
        localPosition = {c->size.x > c->size.y && ShareData::IsLeftHand() ? x : -x, c->size.y / 2 - 230, 0};
    }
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
