#include "ui/views/LoadingScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "flow/GameManager.h"
#include "player/PlayerManager.h"
#include "present/sound/SoundManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

LoadingScene::LoadingScene() : engine::Node("LoadingScene") {}

LoadingScene::~LoadingScene() {
    if (auto* e = engine::Engine::CurrentOrNull()) e->scheduler.StopOwner(this);
}

std::unique_ptr<LoadingScene> LoadingScene::Build() {
    using namespace kit;
    auto cover = std::make_unique<LoadingScene>();
    // The cover swallows presses while it stands.
    AddButton(cover.get(), "Background", "table_bg_1", {1280, 1280}, {0, 0, 0});
    AddText(cover.get(), "Title", "Spider Solitaire", 56, {640, 90}, {0, 80, 0});
    cover->textLoading = AddText(cover.get(), "textLoading", "", 32, {300, 50}, {0, -40, 0});
    return cover;
}

void LoadingScene::Start() { engine::Engine::Current().StartRoutine(Run(), this); }

void LoadingScene::SetText(int percent) {
    if (textLoading) textLoading->text = std::to_string(percent) + "%";
}

engine::Routine LoadingScene::Run() {
    SetActive(true);
    SetText(10);
    engine::Log::Debug("LoadingScene targetFrameRate 60");
    co_await engine::NextFrame{};
    SetText(15);
    co_await engine::NextFrame{};
    SetText(20);
    SoundManager::Instance();
    co_await engine::NextFrame{};
    for (int p : {30, 35, 40, 45}) {
        SetText(p);
        co_await engine::NextFrame{};
    }
    SetText(50);
    PlayerManager::Instance();
    co_await engine::NextFrame{};
    for (int p : {55, 60, 65}) {
        SetText(p);
        co_await engine::NextFrame{};
    }
    // Local notifications start here on Android only.
    SetText(75);
    co_await engine::NextFrame{};
    // One figure a frame: waiting for the end of the frame instead would
    // overwrite 80 within the frame that shows it.
    for (int count = 80; count < 100; ++count) {
        SetText(count);
        co_await engine::NextFrame{};
    }
    SetText(100);
    co_await engine::WaitSeconds{0.5};
    // Never lift the cover over a table that is still being set up.
    while (GameManager::HasInstance() && GameManager::Instance().IsInitializing()) co_await engine::NextFrame{};
    SetActive(false);
}

}  // namespace ui
