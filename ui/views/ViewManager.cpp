/*
 * Maps view names to live views and decides which of them are on screen. Show finds a view in
 * viewDict or builds it from its template, hands it the data and passes it to ShowUIView, which
 * activates it and lets PopView put it on top of viewList. That list, ordered oldest to newest,
 * drives Close, IsShowDialog and CoversTable, and may hold inactive views, so its readers test
 * IsActive. Both tables hold plain pointers; the nodes belong to the scene's containers.
 */
#include "ui/views/ViewManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace ui {
namespace {
// Every view ever created, held by reference as the manager's class-wide members.
struct Views {
    static constexpr engine::World::Place kWorldPlace{"the views", engine::World::Floor::Screens,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Rebuilt};
    std::map<std::string, UIView*> dict;
    std::vector<UIView*> list;
};
Views& V() { return engine::World::Get<Views>(); }
}  // namespace

std::map<std::string, UIView*>& ViewManager::viewDict = V().dict;
std::vector<UIView*>& ViewManager::viewList = V().list;

// The manager is in the world before PreLoad runs, so a view's Init can already reach Instance. If
// the fixed container shares the normal one's parent and stands after it, it takes over the normal
// one's index.
ViewManager* ViewManager::Start(engine::Node* normal, engine::Node* fixed, engine::Node* popup) {
    ViewManager* manager = &engine::World::Put(std::unique_ptr<ViewManager>(new ViewManager()));
    manager->normalRoot = normal;
    manager->fixedRoot = fixed;
    manager->popupRoot = popup;
    // Bars lie beneath the dialogs, pop-ups above everything.
    if (fixed && normal && fixed->Parent() == normal->Parent() && fixed->SiblingIndex() > normal->SiblingIndex())
        fixed->SetSiblingIndex(normal->SiblingIndex());
    manager->PreLoad(normal);
    manager->PreLoad(fixed);
    manager->PreLoad(popup);
    return manager;
}

ViewManager& ViewManager::Instance() { return *engine::World::Find<ViewManager>(); }
bool ViewManager::HasInstance() { return engine::World::Has<ViewManager>(); }

void ViewManager::WindDown() {
    ViewManager* m = engine::World::Find<ViewManager>();
    // A backend set by someone else in the meantime stays in place.
    if (m && ::UIManager::Instance().GetBackend() == m) ::UIManager::Instance().SetBackend(nullptr);
}

void ViewManager::Shutdown() {
    engine::World::Drop<ViewManager>();
    engine::World::Drop<Views>();
}

void ViewManager::PreLoad(engine::Node* container) {
    if (!container) return;
    for (auto& child : container->Children()) {
        auto* view = dynamic_cast<UIView*>(child.get());
        if (!view) continue;
        engine::Log::Debug("PreLoad : ", view->Name());
        // Keyed by node name, so a later Show of that name reuses this view instead of
        // instantiating a template; of two children with the same name, the later one wins.
        viewDict[KeyOf(view->Name())] = view;
        view->Init();
        view->isLandscape = isLandscape;
        view->SetActive(false);
    }
}

engine::Node* ViewManager::ContainerOf(const UIView& view) const {
    switch (view.GetUIType()) {
        case UIType::Fixed: return fixedRoot;
        case UIType::PopUp: return popupRoot;
        default: return normalRoot;
    }
}

void ViewManager::Show(const std::string& fileName, const std::any& data) {
    const std::string key = KeyOf(fileName);
    if (fileName.empty()) {
        engine::Log::Error("[UI] show error with : ", key, " is null");
        return;
    }
    UIView* view = nullptr;
    if (auto it = viewDict.find(key); it != viewDict.end()) {
        view = it->second;
        view->data = data;
    } else {
        // A name without a template is ignored with no log entry, unlike the failures below.
        if (!engine::Resources::HasTemplate(key)) return;
        std::unique_ptr<engine::Node> node = engine::Resources::Instantiate(key);
        if (!node) {
            engine::Log::Error("[UI] show error with: ", key, " can't load");
            return;
        }
        auto* made = dynamic_cast<UIView*>(node.get());
        if (!made) {
            engine::Log::Error("[UI] show error with: ", key, " \"UIView\" script is null");
            return;
        }
        // The view keeps the placement of its template under its container.
        engine::Node* container = ContainerOf(*made);
        if (!container) {
            engine::Log::Error("[UI] show error with: ", key, " can't load");
            return;
        }
        // Made inactive before it joins the container, so it isn't shown until Init has run and
        // the layout flag and data are set. The checks are all behind us here, so a failed Show
        // leaves no entry in viewDict.
        node->SetActive(false);
        container->AddChild(std::move(node));
        view = made;
        viewDict[key] = view;
        view->Init();
        view->isLandscape = isLandscape;
        view->data = data;
    }
    ShowUIView(view);
}

void ViewManager::ShowUIView(UIView* view) {
    if (view) view->Active();
    PopView(view);
}

void ViewManager::PopView(UIView* view) {
    if (!view) {
        engine::Log::Error("[UI] view popup is null.");
        return;
    }
    // Views that need no back step stay out of the list, so Close and IsShowDialog pass them by.
    if (!CheckIfNeedBack(view)) return;
    // Removing first keeps one entry per view: with A, B, C listed, showing A again gives B, C, A.
    viewList.erase(std::remove(viewList.begin(), viewList.end(), view), viewList.end());
    viewList.push_back(view);
    HideOldViews();
}

void ViewManager::HideOldViews() {
    if (viewList.empty() || viewList.back()->GetUIMode() != UIMode::HideOther) return;
    // Starts just below the top: with three entries i runs 1, 0. This loop erases nothing, so
    // hidden views keep their place.
    for (size_t i = viewList.size() - 1; i-- > 0;)
        if (viewList[i]->IsActive()) viewList[i]->Hide();
}

UIView* ViewManager::GetUIView(const std::string& name) const {
    auto it = viewDict.find(KeyOf(name));
    return it == viewDict.end() ? nullptr : it->second;
}

bool ViewManager::IsShowDialog() const {
    return std::any_of(viewList.begin(), viewList.end(), [](UIView* v) { return v->IsActive(); });
}

bool ViewManager::Close() {
    for (size_t i = viewList.size(); i-- > 0;) {
        UIView* v = viewList[i];
        if (!v->IsActive()) continue;
        // Taken off the list before Hide runs, so code called from Hide sees the list without it.
        viewList.erase(viewList.begin() + static_cast<std::ptrdiff_t>(i));
        v->Hide();
        return true;
    }
    return false;
}

// Also reaches views outside the back stack. It doesn't edit viewList itself; Close skips an entry
// left there inactive.
bool ViewManager::CloseByName(const std::string& name) {
    UIView* v = GetUIView(name);
    if (!v || !v->IsActive()) return false;
    v->Hide();
    return true;
}

void ViewManager::ChangeUIOrientation(bool landscape) {
    isLandscape = landscape;
    for (auto& [key, view] : viewDict) {
        view->isLandscape = landscape;
        if (view->IsActive()) view->Layout();
    }
}

bool ViewManager::CoversTable() const {
    // A toast lets the player go on.
    return std::any_of(viewList.begin(), viewList.end(),
                       [](UIView* v) { return v->IsActive() && v->Name() != "UIToast"; });
}

bool ViewManager::IsShown(const std::string& viewName) const {
    UIView* v = GetUIView(viewName);
    return v && v->IsActive();
}

std::vector<std::string> ViewManager::ShownViews() const {
    // Bottom first: containers in their drawing order, then their children.
    std::vector<engine::Node*> roots{normalRoot, fixedRoot, popupRoot};
    roots.erase(std::remove(roots.begin(), roots.end(), nullptr), roots.end());
    // Siblings sort by index; if no two containers share a parent, the order above stands.
    std::stable_sort(roots.begin(), roots.end(), [](engine::Node* a, engine::Node* b) {
        return a->Parent() == b->Parent() && a->SiblingIndex() < b->SiblingIndex();
    });
    std::vector<std::string> out;
    for (engine::Node* root : roots)
        for (auto& child : root->Children())
            if (auto* v = dynamic_cast<UIView*>(child.get()); v && v->IsActive()) {
                std::string key;
                // The prefix "Prefabs/" is 8 characters, so "Prefabs/UITop" gives "UITop". A view
                // not in viewDict is reported by its node name.
                for (auto& [k, view] : viewDict)
                    if (view == v) key = k.substr(8);
                out.push_back(key.empty() ? v->Name() : key);
            }
    return out;
}

}  // namespace ui
