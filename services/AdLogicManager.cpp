#include "services/AdLogicManager.h"

#include "engine/core/Log.h"
#include "present/core/UIManager.h"

AdLogicManager& AdLogicManager::Instance() {
    static AdLogicManager instance;
    return instance;
}

void AdLogicManager::InitWithCmpCheck(bool, bool, bool) {
    if (initialized_) return;
    initialized_ = true;
    engine::Log::Debug("[AdLogicManager] services started");
}

void AdLogicManager::ShowQuit() { UIManager::Instance().Show("KivQuitWindow"); }
