#include "ui/views/ViewsLayer.h"

#include "engine/input/PointerRouter.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "engine/scene/Pick.h"
#include "flow/GameManager.h"
#include "flow/table/GameController.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "ui/core/UIManager.h"
#include "ui/views/DeviceOrientationChange.h"
#include "ui/views/LoadingScene.h"
#include "services/consent/ConsentManager.h"
#include "ui/views/UIConsent.h"
#include "ui/views/UIMenu.h"
#include "ui/views/UIModelSelect.h"
#include "ui/views/UIStandIn.h"
#include "ui/views/UIStartGameBox.h"
#include "ui/views/UITop.h"
#include "ui/views/ViewKit.h"
#include "ui/views/ViewManager.h"

namespace ui {
namespace {
DeviceOrientationChange* gWatcher = nullptr;
LoadingScene* gLoading = nullptr;
engine::Node* gCanvas = nullptr;
}  // namespace

void ViewsLayer::RegisterTemplates() {
    UIStandIn::RegisterTemplates();
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UITop::ClassName), [] { return UITop::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIMenu::ClassName), [] { return UIMenu::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIStartGameBox::ClassName), [] { return UIStartGameBox::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIModelSelect::ClassName), [] { return UIModelSelect::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIConsent::ClassName), [] { return UIConsent::Build(); });
}

void ViewsLayer::Install(GameScene& scene, engine::PointerRouter& router) {
    RegisterTemplates();
    gCanvas = scene.canvas.get();

    // The table background: a click on it that hits no card and no stock pile.
    auto bg = std::make_unique<engine::Button>("GameBgClick");
    bg->AddTag("GameBgClick");
    bg->color = {0, 0, 0, 0};
    bg->size = {4096, 4096};
    engine::Node* placed = scene.canvas->AddChild(std::move(bg));
    placed->SetSiblingIndex(scene.themeItem ? scene.themeItem->SiblingIndex() + 1 : 0);

    UIManager* manager = UIManager::Start(scene.normalRoot, scene.fixedRoot, scene.popupRoot);
    ::UIManager::Instance().SetBackend(manager);
    // The services ask for consent through our dialog.
    ConsentManager::presenter = [] { ::UIManager::Instance().Show(UIConsent::ClassName); };

    auto* loadingRoot = scene.canvas->CreateChild<engine::Node>("LoadingRoot");
    gLoading = static_cast<LoadingScene*>(loadingRoot->AddChild(LoadingScene::Build()));

    router.ClearLayers();
    for (engine::Node* layer : {scene.fixedRoot, scene.normalRoot, scene.popupRoot, loadingRoot}) router.AddLayer(layer);
    router.SetBackground([] { return Background(); });
    router.SetTableHitTest([](engine::Vec2 p) {
        GameManager* gm = GameManager::Instance();
        if (!gm || !gm->Scene().cardTable) return false;
        if (engine::PickFrontmost<Card>(*gm->Scene().cardTable, p)) return true;
        return ShareData::currentGame && ShareData::currentGame->TestIfMainStackTouched(p);
    });

    gWatcher = scene.canvas->CreateChild<DeviceOrientationChange>();
    gWatcher->OnOrientationChange.push_back([](int device) {
        if (GameManager* gm = GameManager::Instance()) gm->OnDeviceOrientationChange(device);
    });
    gWatcher->Start();
    gLoading->Start();
}

void ViewsLayer::Uninstall() {
    ConsentManager::presenter = nullptr;
    UIManager::Shutdown();
    gWatcher = nullptr;
    gLoading = nullptr;
    gCanvas = nullptr;
}

DeviceOrientationChange* ViewsLayer::Watcher() { return gWatcher; }
LoadingScene* ViewsLayer::Loading() { return gLoading; }
engine::Button* ViewsLayer::Background() {
    return gCanvas ? dynamic_cast<engine::Button*>(gCanvas->FindByTag("GameBgClick")) : nullptr;
}

}  // namespace ui
