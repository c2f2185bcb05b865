/*
 * Sets the game up around one scene and then drives it in steps of engine time. The constructor
 * opens the store, passes the options on and builds the scene; Start creates the controller and
 * wires input to it, and the frame, key and size calls work from there. When the store is locked,
 * Start leaves a message and an engine update behind, and that update calls Start again once the
 * file opens. Much of what is set up here is process-wide rather than held in the host, so the
 * destructor has to take it down explicitly.
 */
#include "app/common/AppHost.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/AppPaths.h"
#include "services/AdLogicManager.h"
#include "services/consent/ConsentManager.h"
#include "services/net/ServicesConnection.h"
#include "flow/GameManager.h"
#include "flow/autoplay/AutoPlay.h"
#include "flow/level/LevelManager.h"
#include "flow/table/GameController.h"
#include "flow/table/TableKeys.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ViewKit.h"
#include "ui/views/ViewsLayer.h"

std::string AppHost::DefaultDataDir() {
    // A variable that is set but empty counts as not set. With only HOME=/home/me the folder is
    // /home/me/.local/share/spider; with neither variable it is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/spider";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/spider";
    return "./spider-data";
}

std::string AppHost::StorePath(const std::string& dataDir) { return dataDir + "/prefs.sqlite"; }

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
    std::error_code ec;
    // The error_code form reports failure without throwing, so a folder that cannot be made is
    // logged and the start goes on to the store.
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) engine::Log::Error("cannot create the data folder ", options_.dataDir, ": ", ec.message());
    // Has to come before the service settings and the region, which are kept in this store.
    engine::PlayerPrefs::Open(StorePath(options_.dataDir));
    // The services' settings: what the command line gives is stored; with no
    // server stored either, nothing touches the network.
    services::ServicesSettings::Store(options_.servicesUrl, options_.servicesKeyFile);
    // Written only when given, so a region stored by an earlier run stays in force.
    if (!options_.region.empty()) {
        engine::PlayerPrefs::SetString(ConsentManager::REGION_KEY, options_.region);
        engine::PlayerPrefs::Save();
    }
    // After the storing above, so that this run's command line already counts.
    services::ServicesSettings::Apply();
    AdLogicManager::SetDataDir(options_.dataDir);

    engine::Device::SetScreenSize(options_.screenWidth, options_.screenHeight);
    engine::Device::SetDeveloperEditor(options_.developer);
    engine::Resources::SetAssetRoot(AppPaths::AssetsDir());
    if (!options_.levelsFile.empty()) LevelManager::SetDatabasePath(options_.levelsFile);
    AutoPlay::SetSolutionFolder(options_.solutionsDir);  // empty: the packaged folder
    // Only the function is handed over here; PlayerManager is looked up each time it is called,
    // not during construction.
    LevelManager::SetGamesStartedProvider([] { return PlayerManager::Instance().PlayTime(); });
    ShareData::ResetReferenceScreenSize();
    scene_ = GameScene::Build(options_.screenWidth, options_.screenHeight);
}

AppHost::~AppHost() {
    // The update that waits for the store captures this host, so it must go before the host does.
    // The engine may already be gone, hence the null check. The controller is destroyed next,
    // while the views layer and the shared data still exist.
    if (auto* e = engine::Engine::CurrentOrNull()) e->RemoveUpdates(this);
    GameManager::Destroy();
    AdLogicManager::ResetServices();
    ui::ViewsLayer::Uninstall();
    ShareData::ResetAll();
}

void AppHost::Start() {
    // Both the program and the waiting update may call this; once the game runs, a further call
    // does nothing.
    if (started_) return;
    if (engine::PlayerPrefs::Waiting() && !engine::PlayerPrefs::RetryOpen()) {
        WaitForStore();
        return;
    }
    // Does nothing on the usual path, where the store opened at once.
    StopWaitingForStore();
    StartGame();
}

void AppHost::WaitForStore() {
    // Each Start that finds the store locked ends here; the flag keeps it to one message and one
    // update.
    if (waitingForStore_) return;
    waitingForStore_ = true;
    if (scene_.canvas) {
        using namespace ui::kit;
        storeMessage_ = AddImage(scene_.canvas.get(), "StoreLocked", "ui_panel", {620, 320}, {0, 0, 0});
        // In the device's language: the stored one cannot be read yet.
        const std::string message = I18NManager::Instance().LocalizeForDevice("store.locked");
        float y = 75;
        // One text node for each line, 50 units apart. "a\nb" gives "a" at y 75 and "b" at y 25;
        // then from is 4, past the size of 3, and the loop ends. An empty message still makes one
        // empty text.
        for (size_t from = 0; from <= message.size();) {
            // find returns npos on the last line; the minimum turns that into the end of the
            // message.
            const size_t end = std::min(message.find('\n', from), message.size());
            AddText(storeMessage_, "Text", message.substr(from, end - from), 30, {580, 50}, {0, y, 0}, Rgba(0x203040));
            y -= 50;
            from = end + 1;
        }
    }
    // Twice a second is plenty for a lock that outlasted the first wait.
    auto sinceTry = std::make_shared<double>(0);
    // The count sits behind a shared pointer so that copies of the callback share it. The host's
    // address is the key by which RemoveUpdates finds this entry.
    engine::Engine::Current().AddUpdate(this, [this, sinceTry](double dt) {
        // At 60 frames a second this lets about one frame in 30 through to the file.
        if ((*sinceTry += dt) < 0.5) return;
        *sinceTry = 0;
        if (engine::PlayerPrefs::RetryOpen()) Start();
    });
}

void AppHost::StopWaitingForStore() {
    if (!waitingForStore_) return;
    waitingForStore_ = false;
    engine::Engine::Current().RemoveUpdates(this);
    // Null when the scene had no canvas to show the message on.
    if (storeMessage_) storeMessage_->Destroy();
    storeMessage_ = nullptr;
}

void AppHost::StartGame() {
    // Set first, so a Start reached from inside the start-up returns at once.
    started_ = true;
    // Everything the start-up stores (defaults, the first deal, the clock)
    // goes to disk in one transaction: one durable commit instead of one per setting.
    engine::SaveBatch batch;
    // The stored language, else the device's (the environment or --lang),
    // before any view reads a text.
    I18NManager::Instance().InitLanguage();
    SettingManager::Instance().StoreDefaults();
    engine::PlayerPrefs::Save();  // in the batch: the defaults join its one commit
    GameManager* gm = GameManager::Create(scene_);
    // The router knows its table before the pointer is given the router, and the views layer joins
    // the same router, so presses have one path to both.
    router_.SetTable(gm->gameController());
    pointer_.SetHandler(&router_);
    ui::ViewsLayer::Install(scene_, router_);
    // Comes last, with input and views in place, and still within the life of the batch, so its
    // saves join the same commit.
    gm->Start();
}

void AppHost::Frame() {
    auto& e = engine::Engine::Current();
    e.Frame(e.NextStandardDelta());
}

void AppHost::RunSeconds(double seconds) {
    auto& e = engine::Engine::Current();
    // Measured on the engine's clock, not in real time. Frames are played whole, so the end may be
    // overshot by part of one; zero or negative seconds play none.
    engine::Micros end = e.Now() + engine::SecondsToMicros(seconds);
    while (e.Now() < end) Frame();
}

bool AppHost::IsQuiet() const {
    auto& e = engine::Engine::Current();
    // Any scheduled routine counts, even one due much later, so a long timer keeps the table from
    // being quiet.
    if (e.scheduler.Count() != 0) return false;
    if (ShareData::currentGame && ShareData::currentGame->isAutoPlay) return false;
    for (const Card* c : ShareData::cards)
        if (c && !c->IsIdel()) return false;
    return e.tweens.ActiveCount() == 0;
}

bool AppHost::RunUntilQuiet(double maxSeconds) {
    auto& e = engine::Engine::Current();
    engine::Micros end = e.Now() + engine::SecondsToMicros(maxSeconds);
    while (!IsQuiet()) {
        // Quiet is tested before time, so a table already at rest returns true without a frame,
        // even with a limit of 0.
        if (e.Now() >= end) return false;
        Frame();
    }
    return true;
}

void AppHost::Pause() {
    if (GameManager::HasInstance()) {
        // Both halves run back to back with no frame between them.
        GameManager::Instance().OnApplicationPause(true);
        GameManager::Instance().OnApplicationPause(false);
    }
}

void AppHost::Back() {
    if (GameManager::HasInstance()) GameManager::Instance().OnEscapeKeyDown();
}

bool AppHost::Key(const std::string& name, const std::function<void()>& fullScreen) {
    auto key = KeyPress::Parse(name);
    if (!key) return false;
    TableKeys::HostActions actions{[this] { Back(); }, fullScreen};
    // Before the game has started there is no table, and only escape and f11 are acted on. The
    // result says that the text named a key, not that the key did something.
    GameController* table = GameManager::HasInstance() ? GameManager::Instance().gameController() : nullptr;
    if (table) table->Keys().Handle(*key, actions);
    else if (key->name == "escape") Back();
    else if (key->name == "f11" && fullScreen) fullScreen();
    return true;
}

void AppHost::Resize(int width, int height) {
    // The same order as in the constructor: the device's size, then the reference size. The canvas
    // follows, and the controller comes last, so it works from the new values.
    engine::Device::SetScreenSize(width, height);
    ShareData::ResetReferenceScreenSize();
    if (scene_.canvas) scene_.canvas->SetScreenSize(width, height);
    if (GameManager::HasInstance()) GameManager::Instance().UpdateReferenceResolution();
}
