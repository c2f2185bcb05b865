/*
 * Brings up analytics, configuration, consent and advertising as a chain, and runs the prompt for
 * leaving the game. InitWithCmpCheck keeps its options, listens for the configuration message and
 * hands the providers to AdConfig; OnAdConfigReady then carries on, and the consent answer leads
 * to InitAdsdk. Since later links read the stored options and canvas, these must be set before
 * AdConfig starts. Separate flags guard the start, analytics and advertising, so a repeated call
 * or message does no second start. ResetServices takes the whole set down again.
 */
#include "services/AdLogicManager.h"

#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/AdConfig.h"
#include "services/AdSdk.h"
#include "services/RateController.h"
#include "services/SolitaireAnalytics.h"
#include "services/ads/AdServerAdapter.h"
#include "services/analytics/LogAnalytics.h"
#include "services/config/DefaultConfig.h"
#include "services/config/ServerRemoteConfig.h"
#include "services/selfad/AssetDownloader.h"
#include "services/selfad/SelfAd.h"
#include "services/selfad/SelfAdWrapper.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/ServerAnalytics.h"
#include "services/consent/ConsentManager.h"
#include "services/net/ServicesConnection.h"
#include "services/util/Messenger.h"
#include "services/util/ServicesClock.h"
#include "present/core/UIManager.h"

namespace {
// The host's data folder, where the analytics queue is kept.
struct DataFolder {
    static constexpr engine::World::Place kWorldPlace{"the services' data folder", engine::World::Floor::Services, engine::World::Kind::Outside, 0};
    std::string dir;
};
std::string& Dir() { return engine::World::Get<DataFolder>().dir; }

template <typename... Args>
void Debug(const Args&... args) {
    engine::Log::Debug("[Kiv] ", args...);
}
}  // namespace

// The manager is made on first use and lives in the world. After ResetServices has dropped it, the
// next call makes a new one whose flags are clear, so the start can run again.
AdLogicManager& AdLogicManager::Instance() {
    if (auto* m = engine::World::Find<AdLogicManager>()) return *m;
    return engine::World::Put(std::unique_ptr<AdLogicManager>(new AdLogicManager()));
}

void AdLogicManager::SetDataDir(std::string dir) { Dir() = std::move(dir); }
const std::string& AdLogicManager::DataDir() { return Dir(); }

// The error code keeps a missing temporary folder from throwing. The path is then empty and the
// result is the relative folder "spider-services".
std::string AdLogicManager::FilesDir() {
    if (!Dir().empty()) return Dir();
    std::error_code ec;
    return (std::filesystem::temp_directory_path(ec) / "spider-services").string();
}

// Has its own flag because it is public and may run before InitWithCmpCheck, which calls it too;
// the back-ends are handed over once.
void AdLogicManager::InitAnalytics() {
    if (analyticsStarted_) return;
    analyticsStarted_ = true;
    Debug("Init...InitAnalytics...");
    std::vector<std::unique_ptr<AnalyticsAbstract>> items;
    items.push_back(std::make_unique<LogAnalytics>());
    if (services::ServicesConnection::Instance().Enabled()) {
        // A program that names no data folder (a tool) keeps its queue in the temporary folder.
        std::error_code ec;
        const std::string dir = FilesDir();
        // A failure here is not reported; the queue is still constructed with the path.
        std::filesystem::create_directories(dir, ec);
        items.push_back(std::make_unique<ServerAnalytics>(dir + "/analytics-queue.sqlite"));
    }
    AnalyticsManager::Instance().Init(std::move(items));
}

void AdLogicManager::InitWithCmpCheck(engine::Node* canvas, bool skipNotifications, bool autoBanner,
                                      bool checkRemoteConfig) {
    // The screens may have given the services a layer of their own over the game's canvas.
    if (canvas && !canvasGo_) canvasGo_ = canvas;
    InitWithCmpCheck(skipNotifications, autoBanner, checkRemoteConfig);
}

void AdLogicManager::InitWithCmpCheck(engine::Node* canvas, NotificationSettingCallback ntfSettingCallback,
                                      bool skipNotifications, bool autoBanner, bool checkRemoteConfig) {
    // Checked before the callback is stored, so a second start cannot replace the one InitAdsdk
    // will hand to the reminders.
    if (initialized_) return;
    notificationSettingCallback_ = std::move(ntfSettingCallback);
    InitWithCmpCheck(canvas, skipNotifications, autoBanner, checkRemoteConfig);
}

void AdLogicManager::InitWithCmpCheck(bool skipNotifications, bool autoBanner, bool checkRemoteConfig) {
    if (initialized_) return;
    engine::Log::Debug("[AdLogicManager] services started");
    // Registered before AdConfig starts, because the ready message can be sent while Init is still
    // running and would otherwise be missed.
    configListener_ = services::Messenger::AddListener<>(AdConfig::MESSAGE_ADCONFIG_READY,
                                                         std::function<void()>([] { Instance().OnAdConfigReady(); }));
    Debug("InitSetting...");
    Debug("InitExceptAd...");
    showBannerAfterLoaded_ = autoBanner;
    initSkipNtf_ = skipNotifications;
    checkCmpRemoteConfig_ = checkRemoteConfig;
    // Set before the work below, so a start requested from inside these steps returns at once.
    initialized_ = true;
    InitAnalytics();
    Debug("Init...InitRemoteConfig...");
    std::vector<std::unique_ptr<RemoteConfigProvider>> providers;
    providers.push_back(std::make_unique<DefaultConfig>());
    // With no server there is no remote candidate: the packaged table answers at once.
    if (services::ServicesConnection::Instance().Enabled()) providers.push_back(std::make_unique<ServerRemoteConfig>());
    AdConfig::Instance().Init(std::move(providers));
}

void AdLogicManager::OnAdConfigReady() {
    Debug("Init...OnAdConfigReady ");
    // No server, no advertisement: nothing to ask consent for.
    if (!services::ServicesConnection::Instance().Enabled()) return InitAdsdk();
    Debug("Init...CheckConsentInformation Start");
    ConsentManager& consent = ConsentManager::Instance();
    // The status is just logged: advertising starts whatever the answer is. What matters is that
    // it starts after the answer, not before.
    auto result = [](int status) {
        Debug("Init...CheckConsentInformation result:", status);
        Instance().InitAdsdk();
    };
    if (checkCmpRemoteConfig_) consent.CheckConsentInformationByRemoteConfig(result);
    else consent.CheckConsentInformation(result);
}

// The last link of the chain, reached with or without the consent step. The flag goes up before
// AdSdk::Init, so a second ready message or consent answer ends here.
void AdLogicManager::InitAdsdk() {
    if (adsInited_) return;
    adsInited_ = true;
    // AdSdk keeps this factory and calls it for each mediation name in the configuration once that
    // is ready. A null result means the name is skipped, not that start-up fails.
    AdSdk::Init(
        canvasGo_,
        [](const std::string& provider) -> std::unique_ptr<AdBase> {
            // Our server takes the mediation network's place; without one, no network.
            if (!services::ServicesConnection::Instance().Enabled()) return nullptr;
            if (provider == "maxm") return std::make_unique<AdServerAdapter>(provider);
            if (provider == "own") return std::make_unique<SelfAdWrapper>();
            return nullptr;
        },
        showBannerAfterLoaded_);
    // Asked for at the first ad break, not now, so the overlay's template is not instantiated in a
    // game that has none.
    AdSdk::SetAdBreakItemCallback([] { return Instance().GetAdBreakItem(); });
    if (initSkipNtf_) return;
    Debug("Init...NotificationManager...");
    NotificationManager::Instance().Init(notificationSettingCallback_);
}

// Gives null when there is no canvas or no template, and the advertisement is then shown without
// an overlay. The canvas owns the new node; the caller merely borrows the pointer.
engine::Node* AdLogicManager::GetAdBreakItem() {
    const std::string key = std::string("Prefabs/") + AD_BREAK;
    if (!canvasGo_ || !engine::Resources::HasTemplate(key)) return nullptr;
    std::unique_ptr<engine::Node> overlay = engine::Resources::Instantiate(key);
    if (!overlay) return nullptr;
    return canvasGo_->AddChild(std::move(overlay));
}

bool AdLogicManager::CloseSelfAdDialog() { return AdSdk::CloseShowingAd(); }

bool AdLogicManager::CanShowQuit() const { return !AdSdk::IsShowingAd(); }

bool AdLogicManager::IsQuitDialogActive() const {
    const UIManager& views = UIManager::Instance();
    return views.IsShown(QUIT_DIALOG) || views.IsShown(QUIT_WINDOW);
}

// Works as a toggle. An advertisement on screen blocks it, an open prompt is closed, and otherwise
// one of the two views is opened.
void AdLogicManager::ShowQuit() {
    if (!CanShowQuit()) return;
    UIManager& views = UIManager::Instance();
    if (IsQuitDialogActive()) {
        // Both names are closed since IsQuitDialogActive does not say which of them is up.
        views.CloseView(QUIT_DIALOG);
        views.CloseView(QUIT_WINDOW);
        return;
    }
    // Null when no self-promotion adapter was created, which leads to the plain window below.
    std::shared_ptr<SelfAdCampaign> campaign = AdSdk::GetQuitSelfAdCampaign();
    if (campaign && AdSdk::IsShowSelfAd()) {
        SelfAdViewData data;
        data.campaign = std::move(campaign);
        data.tracking = "Quit";
        data.isPortrait = !AdSdk::IsLandscape();
        views.Show(QUIT_DIALOG, data);
        return;
    }
    views.Show(QUIT_WINDOW);
}

// The order matters. The network stops first, while the objects that use it still exist, and the
// manager is dropped before the messenger is reset, as WindDown takes its listener out of that
// messenger.
void AdLogicManager::ResetServices() {
    services::ServicesConnection::Instance().Shutdown();
    services::ServicesConnection::Instance().Configure("", "");
    AdSdk::Reset();
    SelfAd::ResetInstance();
    AssetDownloader::ResetInstance();
    NotificationManager::ResetInstance();
    AnalyticsManager::ResetInstance();
    ConsentManager::ResetInstance();
    RateController::ResetInstance();
    SolitaireAnalytics::ResetForTests();
    AdConfig::ResetInstance();
    engine::World::Drop<AdLogicManager>();
    services::ServicesClock::Reset();
    services::Messenger::Reset();
}

// Uses Find, not Instance, so that winding down does not create a manager. An id of 0 means that
// no listener was registered.
void AdLogicManager::WindDown() {
    AdLogicManager* m = engine::World::Find<AdLogicManager>();
    if (m && m->configListener_) services::Messenger::RemoveListener(AdConfig::MESSAGE_ADCONFIG_READY, m->configListener_);
}
