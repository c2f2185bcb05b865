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
    // The folder for the services' files: the data folder, else (a tool that
    // names none) one under the temporary folder.
    static std::string FilesDir();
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

    // Closes an open services dialog (an advertisement or a campaign on
    // screen); true when one was open.
    bool CloseSelfAdDialog();
    bool CanShowQuit() const;
    // The exit prompt: with a campaign ready and self-promotion allowed, the
    // quit dialog "KivAdQuit" showing it, else the quit window
    // "KivQuitWindow"; asked again while either is shown, it closes.
    void ShowQuit();
    bool IsQuitDialogActive() const;
    // The ad-break overlay "KivAdBreak", made under the canvas.
    engine::Node* GetAdBreakItem();

    static constexpr const char* QUIT_DIALOG = "KivAdQuit";
    static constexpr const char* QUIT_WINDOW = "KivQuitWindow";
    static constexpr const char* AD_BREAK = "KivAdBreak";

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
