// Puts the screens into a game scene: registers the view templates, builds
// the view manager over the scene's three containers and installs it behind
// the flow's UIManager, routes the pointer to the buttons before the table,
// starts the orientation watcher and the start-up cover.
#pragma once

#include "flow/GameScene.h"

namespace engine {
class PointerRouter;
class Button;
}  // namespace engine

namespace ui {

class DeviceOrientationChange;
class LoadingScene;

class ViewsLayer {
public:
    // Registers "Prefabs/UITop", "Prefabs/UIMenu", ... (safe to repeat).
    static void RegisterTemplates();

    // Before the application controller starts; `router` gets the view layers.
    static void Install(GameScene& scene, engine::PointerRouter& router);
    // Before the scene goes: the manager forgets its views.
    static void Uninstall();

    static DeviceOrientationChange* Watcher();
    static LoadingScene* Loading();
    static engine::Button* Background();
};

}  // namespace ui
