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
#include "ui/views/DevHelper.h"
#include "ui/views/ShowFPS.h"
#include "ui/views/ThemeOrientation.h"
#include "ui/views/UIDaily.h"
#include "ui/views/UIDailyDayItem.h"
#include "ui/views/UIDeveloper.h"
#include "ui/views/UIGameBgItem.h"
#include "ui/views/UIGameComplete.h"
#include "ui/views/UIMenu.h"
#include "ui/views/UITheme.h"
#include "ui/views/UIThemeItem.h"
#include "ui/views/UITipNewTheme.h"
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
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIGameComplete::ClassName), [] { return UIGameComplete::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIDaily::ClassName), [] { return UIDaily::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UITheme::ClassName), [] { return UITheme::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UITipNewTheme::ClassName), [] { return UITipNewTheme::Build(); });
    engine::Resources::RegisterTemplate(UIManager::KeyOf(UIDeveloper::ClassName), [] { return UIDeveloper::Build(); });
    engine::Resources::RegisterTemplate(UIThemeItem::PREFAB, [] { return UIThemeItem::Build(); });
    UIGameBgItem::RegisterTemplates();
}

void ViewsLayer::Install(GameScene& scene, engine::PointerRouter& router) {
    RegisterTemplates();
    DevHelper::Init();
    gCanvas = scene.canvas.get();

    // Theme backgrounds with a body per layout; the plain picture the scene
    // starts with gives way to the background of the same name.
    scene.createThemeBg = [](const std::string& bg, engine::Node* parent) { return UIGameBgItem::Create(bg, parent); };
    scene.orientThemeBg = [](engine::Node* bg, bool landscape) {
        if (auto* t = dynamic_cast<ThemeOrientation*>(bg)) t->SetScreenOrientation(landscape);
    };
    if (scene.themeItem && !dynamic_cast<ThemeOrientation*>(scene.themeItem)) {
        engine::Node* old = scene.themeItem;
        if (engine::Node* fresh = UIGameBgItem::Create(old->Name(), old->Parent())) {
            fresh->AddTag("ThemeItem");
            fresh->SetSiblingIndex(old->SiblingIndex());
            old->Destroy();
            scene.themeItem = fresh;
        }
    }

    // The table background: a click on it that hits no card and no stock pile.
    auto bg = std::make_unique<engine::Button>("GameBgClick");
    bg->AddTag("GameBgClick");
    bg->color = {0, 0, 0, 0};
    bg->size = {4096, 4096};
    engine::Node* placed = scene.canvas->AddChild(std::move(bg));
    placed->SetSiblingIndex(scene.themeItem ? scene.themeItem->SiblingIndex() + 1 : 0);

    UIManager* manager = UIManager::Start(scene.normalRoot, scene.fixedRoot, scene.popupRoot);
    ::UIManager::Instance().SetBackend(manager);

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

    // The frame-rate label lies over the table, beneath the bars and dialogs.
    if (scene.normalRoot && scene.normalRoot->Parent()) {
        auto* fps = scene.normalRoot->Parent()->CreateChild<ShowFPS>();
        fps->SetActive(false);
        fps->SetSiblingIndex(scene.normalRoot->SiblingIndex());
    }

    gWatcher = scene.canvas->CreateChild<DeviceOrientationChange>();
    gWatcher->OnOrientationChange.push_back([](int device) {
        if (GameManager* gm = GameManager::Instance()) gm->OnDeviceOrientationChange(device);
    });
    gWatcher->Start();
    gLoading->Start();
}

void ViewsLayer::Uninstall() {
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
