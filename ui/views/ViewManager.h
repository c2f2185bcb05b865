// The view manager: creates each view from its template "Prefabs/{name}" the
// first time it is asked for, keeps it, opens it with the caller's data,
// keeps the back stack of closable views, hides what a full-screen dialog
// covers and re-lays out views when the screen turns. Installed as the
// backend of the flow's UIManager facade.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "present/core/UIManager.h"
#include "ui/views/UIView.h"

namespace ui {

class ViewManager : public ::UIManager::Backend {
public:
    // Creates the manager over the three containers and pre-loads their views.
    static ViewManager* Start(engine::Node* normal, engine::Node* fixed, engine::Node* popup);
    // Only between Start and Shutdown; HasInstance tells.
    static ViewManager& Instance();
    static bool HasInstance();
    // Forgets every view (the scene owns and deletes them) and the manager.
    static void Shutdown();
    static void WindDown();  // no longer the facade's backend
    static constexpr engine::World::Place kWorldPlace{"ViewManager", engine::World::Floor::Screens,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Dropped,
                                                      &ViewManager::WindDown};

    static std::string KeyOf(const std::string& name) { return "Prefabs/" + name; }

    engine::Node* normalRoot = nullptr;
    engine::Node* fixedRoot = nullptr;
    engine::Node* popupRoot = nullptr;
    bool isLandscape = false;

    // Class-wide, as views are: one entry per view ever created (held by the world).
    static std::map<std::string, UIView*>& viewDict;
    static std::vector<UIView*>& viewList;

    template <typename T>
    void Show(std::any data = {}) {
        Show(std::string(T::ClassName), data);
    }
    void Show(const std::string& fileName, const std::any& data) override;
    template <typename T>
    T* GetUIView() const {
        auto it = viewDict.find(KeyOf(T::ClassName));
        return it == viewDict.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    UIView* GetUIView(const std::string& name) const;
    bool IsShowDialog() const;
    bool Close() override;
    template <typename T>
    bool Close() {
        return CloseByName(T::ClassName);
    }
    bool CloseByName(const std::string& name);
    void ChangeUIOrientation(bool landscape) override;

    void PreLoad(engine::Node* container);
    void ShowUIView(UIView* view);
    bool CheckIfNeedBack(UIView* view) const { return view && view->CheckIfNeedBack(); }
    void PopView(UIView* view);
    void HideOldViews();

    // Backend of the facade.
    bool CloseView(const std::string& viewName) override { return CloseByName(viewName); }
    bool IsShown(const std::string& viewName) const override;
    std::vector<std::string> ShownViews() const override;
    bool CoversTable() const override;

private:
    ViewManager() = default;
    engine::Node* ContainerOf(const UIView& view) const;
};

}  // namespace ui
