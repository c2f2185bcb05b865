/*
 * Wires the screens into a GameScene and takes them out again. Install registers the templates
 * first, swaps the theme picture for one that follows the layout, adds the click background, and
 * only then starts the ViewManager and makes it the UIManager backend. After that come the overlay
 * roots, the pointer router's layers and callbacks, and last the orientation watcher and the
 * loading cover. The nodes live in the scene; the Installed record keeps plain pointers to three
 * of them, which the accessors read and Uninstall clears.
 */
#include "ui/views/ViewsLayer.h"

#include <algorithm>

#include "engine/input/PointerRouter.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "engine/scene/Pick.h"
#include "flow/GameManager.h"
#include "flow/table/GameController.h"
#include "engine/platform/Device.h"
#include "services/AdLogicManager.h"
#include "present/i18n/I18NManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "present/core/UIManager.h"
#include "rules/Stack.h"
#include "ui/views/DeviceOrientationChange.h"
#include "ui/views/LoadingScene.h"
#include "services/consent/ConsentManager.h"
#include "ui/views/UIConsent.h"
#include "ui/views/DevHelper.h"
#include "ui/views/KivAdBreak.h"
#include "ui/views/KivQuitWindow.h"
#include "ui/views/SelfAdInterstitial.h"
#include "ui/views/SelfAdQuitDialog.h"
#include "ui/views/ShowFPS.h"
#include "ui/views/ThemeOrientation.h"
#include "ui/views/UIDaily.h"
#include "ui/views/UIDailyDayItem.h"
#include "ui/views/UIDeveloper.h"
#include "ui/views/UIGameBgItem.h"
#include "ui/views/UIGameComplete.h"
#include "ui/views/UILanguages.h"
#include "ui/views/UIMenu.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/UITheme.h"
#include "ui/views/UIThemeItem.h"
#include "ui/views/UITipNewTheme.h"
#include "ui/views/UIModelSelect.h"
#include "ui/views/UIOption.h"
#include "ui/views/UIRate.h"
#include "ui/views/UIStatistics.h"
#include "ui/views/UIToast.h"
#include "ui/views/UIStartGameBox.h"
#include "ui/views/UITop.h"
#include "ui/views/ViewKit.h"
#include "ui/views/ViewManager.h"
#include "engine/core/World.h"

namespace ui {
namespace {
// What Install put on the canvas; the scene owns the nodes.
struct Installed {
    static constexpr engine::World::Place kWorldPlace{"the screens", engine::World::Floor::Screens,
                                                      engine::World::Kind::Game, 1, engine::World::Life::Dropped,
                                                      &ViewsLayer::Uninstall};
    DeviceOrientationChange* watcher = nullptr;
    LoadingScene* loading = nullptr;
    engine::Node* canvas = nullptr;
};
Installed& L() { return engine::World::Get<Installed>(); }
}  // namespace

// Registers builders rather than built nodes. View keys go through KeyOf because ViewManager::Show
// looks them up the same way; a view left out here can't be opened by Show unless it was
// pre-loaded.
void ViewsLayer::RegisterTemplates() {
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UITop::ClassName), [] { return UITop::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIMenu::ClassName), [] { return UIMenu::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIStartGameBox::ClassName), [] { return UIStartGameBox::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIModelSelect::ClassName), [] { return UIModelSelect::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIOption::ClassName), [] { return UIOption::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UILanguages::ClassName), [] { return UILanguages::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIStatistics::ClassName), [] { return UIStatistics::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf("UILanguagesItem"), [] { return UILanguages::BuildItem(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf("UIStatisticsItem"), [] { return UIStatistics::BuildItem(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIToast::ClassName), [] { return UIToast::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIRate::ClassName), [] { return UIRate::Build(); });
    // Each style has its own template name; the lambda copies style because the loop variable is
    // gone by the time it runs.
    for (UIMessageBoxStyle style : {UIMessageBoxStyle::OK, UIMessageBoxStyle::YN, UIMessageBoxStyle::NY})
        engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIMessageBox::TemplateName(style)),
                                            [style] { return UIMessageBox::Build(style); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIConsent::ClassName), [] { return UIConsent::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIGameComplete::ClassName), [] { return UIGameComplete::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIDaily::ClassName), [] { return UIDaily::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UITheme::ClassName), [] { return UITheme::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UITipNewTheme::ClassName), [] { return UITipNewTheme::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(UIDeveloper::ClassName), [] { return UIDeveloper::Build(); });
    // PREFAB is used as the whole key, without KeyOf.
    engine::Resources::RegisterTemplate(UIThemeItem::PREFAB, [] { return UIThemeItem::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(KivQuitWindow::ClassName), [] { return KivQuitWindow::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(SelfAdQuitDialog::ClassName), [] { return SelfAdQuitDialog::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(SelfAdInterstitial::ClassName),
                                        [] { return SelfAdInterstitial::Build(); });
    engine::Resources::RegisterTemplate(ViewManager::KeyOf(KivAdBreak::ClassName), [] { return KivAdBreak::Build(); });
    UIGameBgItem::RegisterTemplates();
}

void ViewsLayer::Install(GameScene& scene, engine::PointerRouter& router) {
    RegisterTemplates();
    DevHelper::Init();
    L().canvas = scene.canvas.get();

    // Theme backgrounds with a body per layout; the plain picture the scene
    // starts with gives way to the background of the same name.
    scene.createThemeBg = [](const std::string& bg, engine::Node* parent) { return UIGameBgItem::Create(bg, parent); };
    scene.orientThemeBg = [](engine::Node* bg, bool landscape) {
        if (auto* t = dynamic_cast<ThemeOrientation*>(bg)) t->SetScreenOrientation(landscape);
    };
    // Skipped when the item is a ThemeOrientation already. The replacement is made beside the old
    // node and gets the tag and sibling index before the old one is destroyed; if Create returns
    // null, the old picture stays and scene.themeItem remains valid.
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
    // Background() finds the button by this tag.
    bg->AddTag("GameBgClick");
    bg->color = {0, 0, 0, 0};
    bg->size = {4096, 4096};
    engine::Node* placed = scene.canvas->AddChild(std::move(bg));
    // Just in front of the theme picture, or at the very back when there is none, so nodes later
    // among the canvas's children lie over it.
    placed->SetSiblingIndex(scene.themeItem ? scene.themeItem->SiblingIndex() + 1 : 0);

    // Start pre-loads the containers' views before the facade gets this backend, so a view's Init
    // can't yet reach this manager through UIManager.
    ViewManager* manager = ViewManager::Start(scene.normalRoot, scene.fixedRoot, scene.popupRoot);
    ::UIManager::Instance().SetBackend(manager);
    // The services ask for consent through our dialog.
    ConsentManager::presenter = [] { ::UIManager::Instance().Show(UIConsent::ClassName); };

    // Created before ServicesRoot, so the services' overlays cover the loading screen too.
    auto* loadingRoot = scene.canvas->CreateChild<engine::Node>("LoadingRoot");
    // The cast is unchecked, so LoadingScene::Build must go on returning a LoadingScene.
    L().loading = static_cast<LoadingScene*>(loadingRoot->AddChild(LoadingScene::Build()));

    // The services' advertisements and overlays lie over everything, and
    // their buttons (a close button, the overlay's blocker) take presses first.
    auto* servicesRoot = scene.canvas->CreateChild<engine::Node>("ServicesRoot");
    AdLogicManager::Instance().SetCanvas(servicesRoot);

    router.ClearLayers();
    for (engine::Node* layer : {scene.fixedRoot, scene.normalRoot, scene.popupRoot, loadingRoot, servicesRoot})
        router.AddLayer(layer);
    // Asks Background() at each call instead of keeping the pointer, so it yields null once
    // Uninstall has cleared the canvas.
    router.SetBackground([] { return Background(); });
    // Answers whether a point belongs to the cards and piles rather than the felt. It tries the
    // cards, then the main stack, then the tableau columns, and the first hit ends the search.
    // With no GameManager or card table the answer is false at once; with no current game only
    // cards count.
    router.SetTableHitTest([](engine::Vec2 p) {
        if (!GameManager::HasInstance() || !GameManager::Instance().Scene().cardTable) return false;
        GameManager* gm = &GameManager::Instance();
        if (engine::PickFrontmost<Card>(*gm->Scene().cardTable, p)) return true;
        const Game* game = ShareData::currentGame;
        if (!game) return false;
        if (game->TestIfMainStackTouched(p)) return true;
        // A tableau pile keeps its whole column, from its place down to its
        // last card, empty or not: a click that just misses a card, or aims at
        // an empty pile, is not a click on the felt.
        const auto& foundations = game->GetFoundationStackIDs();
        // A stack's index here is its id, compared with the ids of the main and foundation stacks.
        // The main stack had its own test above; foundations are left out, so here only a card
        // lying on one makes a hit.
        for (size_t id = 0; id < ShareData::stacks.size(); ++id) {
            const Stack* s = ShareData::stacks[id];
            const int i = static_cast<int>(id);
            if (!s || game->MainStacksContain(i) || std::find(foundations.begin(), foundations.end(), i) != foundations.end())
                continue;
            engine::Rect r = engine::ScreenRectOf(*s);
            if (const Card* top = s->GetTopCard()) {
                const engine::Rect c = engine::ScreenRectOf(*top);
                const float x0 = std::min(r.x, c.x), y0 = std::min(r.y, c.y);
                // The smallest rectangle around both. A pile at x 100, y 200, 80 wide and 120
                // high, whose last card has the same size and x but lies at y 350, gives y 200 and
                // height 470 - 200 = 270. Taking min and max keeps this right whichever way the
                // pile grows.
                r = {x0, y0, std::max(r.x + r.width, c.x + c.width) - x0, std::max(r.y + r.height, c.y + c.height) - y0};
            }
            if (r.Contains(p)) return true;
        }
        return false;
    });

    // The frame-rate label lies over the table, beneath the bars and dialogs.
    if (scene.normalRoot && scene.normalRoot->Parent()) {
        auto* fps = scene.normalRoot->Parent()->CreateChild<ShowFPS>();
        fps->SetActive(false);
        fps->SetSiblingIndex(scene.normalRoot->SiblingIndex());
    }

    L().watcher = scene.canvas->CreateChild<DeviceOrientationChange>();
    // Subscribed before Start, so a change reported during Start isn't missed. The guard covers
    // changes that come while no GameManager exists.
    L().watcher->OnOrientationChange.push_back([](int device) {
        if (GameManager::HasInstance()) GameManager::Instance().OnDeviceOrientationChange(device);
    });
    L().watcher->Start();
    L().loading->Start();
}

// The presenter goes first, since its lambda opens the consent view through the facade that
// ViewManager serves. The pointers are only cleared; the nodes stay with the scene's canvas.
void ViewsLayer::Uninstall() {
    ConsentManager::presenter = nullptr;
    ViewManager::Shutdown();
    L().watcher = nullptr;
    L().loading = nullptr;
    L().canvas = nullptr;
}

DeviceOrientationChange* ViewsLayer::Watcher() { return L().watcher; }
LoadingScene* ViewsLayer::Loading() { return L().loading; }
engine::Button* ViewsLayer::Background() {
    // Null while no canvas is set, or if the tagged node is not a Button.
    return L().canvas ? dynamic_cast<engine::Button*>(L().canvas->FindByTag("GameBgClick")) : nullptr;
}

}  // namespace ui
