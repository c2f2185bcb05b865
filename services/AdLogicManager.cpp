#include "services/AdLogicManager.h"

#include "engine/core/Log.h"
#include "present/core/UIManager.h"
#include "engine/core/World.h"

AdLogicManager& AdLogicManager::Instance() {
    static AdLogicManager instance;
    return instance;
}

void AdLogicManager::ResetInstance() { Instance() = AdLogicManager(); }

void AdLogicManager::InitWithCmpCheck(bool, bool, bool) {
    if (initialized_) return;
    initialized_ = true;
    engine::Log::Debug("[AdLogicManager] services started");
}

void AdLogicManager::ShowQuit() {
    UIManager& views = UIManager::Instance();
    if (views.IsShown("KivQuitWindow")) views.CloseView("KivQuitWindow");
    else views.Show("KivQuitWindow");
}

namespace {
// Joins the world: AdLogicManager.
const engine::World::Part kWorldPart{"AdLogicManager", engine::World::Floor::Services, engine::World::Kind::Game,
                                 [] { AdLogicManager::ResetInstance(); }};
}  // namespace
