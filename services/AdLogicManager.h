// Start-up of the services in their fixed order (analytics, remote
// configuration, then consent, and only then advertising) and the exit
// prompt of the back key.
#pragma once

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "services/notify/NotificationManager.h"
#include "services/util/Messenger.h"

namespace engine {
class Node;
}

class AdLogicManager {
public:
    static AdLogicManager& Instance();
    static void WindDown();  // leaves the messenger
    // The services go in the order ResetServices names them (each a higher step).
    static constexpr engine::World::Place kWorldPlace{"AdLogicManager", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 13, engine::World::Life::Dropped,
                                                      &AdLogicManager::WindDown};

    // Where the services keep their files (the analytics queue): the game's data folder.
    static void SetDataDir(std::string dir);
    static const std::string& DataDir();
    // The scene object the advertisements are placed under.
    void SetCanvas(engine::Node* canvas) { canvasGo_ = canvas; }

    void InitWithCmpCheck(bool skipNotifications, bool autoBanner, bool checkRemoteConfig);
    void InitWithCmpCheck(engine::Node* canvas, bool skipNotifications, bool autoBanner, bool checkRemoteConfig);
    // The game's start-up: its notification settings go to the reminders,
    // which start after advertising unless `skipNotifications`.
    void InitWithCmpCheck(engine::Node* canvas, NotificationSettingCallback ntfSettingCallback, bool skipNotifications,
                          bool autoBanner, bool checkRemoteConfig);
    bool IsInitialized() const { return initialized_; }
    bool AdsStarted() const { return adsInited_; }
    // The analytics back-ends (once): the log, and the server when one is configured.
    void InitAnalytics();

    // Closes an open services dialog (an advertisement on screen); true when one was open.
    bool CloseSelfAdDialog();
    bool CanShowQuit() const;
    // The exit prompt: the quit window "KivQuitWindow" through the view
    // manager; asked again while it is shown, it closes.
    void ShowQuit();

    // Drops every services singleton and stops the network (tests, shutdown).
    static void ResetServices();
    static void ResetInstance() { ResetServices(); }  // a fresh start, as after a restart of the process

private:
    void OnAdConfigReady();
    void InitAdsdk();
    bool initialized_ = false;
    bool analyticsStarted_ = false;
    bool adsInited_ = false;
    bool checkCmpRemoteConfig_ = false;
    bool initSkipNtf_ = false;
    NotificationSettingCallback notificationSettingCallback_;
    bool showBannerAfterLoaded_ = true;
    engine::Node* canvasGo_ = nullptr;
    services::Messenger::Id configListener_ = 0;
};
