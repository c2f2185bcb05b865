// Drops every single-instance manager of the game so the next use creates
// it afresh: one place for the fixtures that start whole applications.
#pragma once

#include "engine/core/Engine.h"
#include "flow/GameManager.h"
#include "flow/level/LevelManager.h"
#include "player/EventManager.h"
#include "player/PlayerManager.h"
#include "rules/ShareData.h"
#include "services/AdLogicManager.h"
#include "ui/core/UIManager.h"

namespace testing_support {

// The store, the device facts and the settings are left as they are: a
// later start-up of the same app reads them again.
inline void ResetGameSingletons() {
    GameManager::Destroy();
    AdLogicManager::ResetServices();
    ShareData::ResetAll();
    PlayerManager::ResetInstance();
    LevelManager::ResetInstance();
    UIManager::ResetInstance();
    EventManager::ResetInstance();
    engine::Engine::Reset();
}

}  // namespace testing_support
