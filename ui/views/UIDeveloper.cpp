/*
 * Builds the developer panel and connects its controls to the settings, the running game and the
 * stored progress. Build creates the nodes mostly at the origin, Init adds the listeners, Layout
 * places everything for the orientation, and Refresh fills in the current values. A switch writes
 * its chosen index straight to SettingManager, and Refresh reads it back from there, so the panel
 * keeps no copy of its own. Clearing progress goes through a message box before ResetData touches
 * the store.
 */
#include "ui/views/UIDeveloper.h"

#include "engine/platform/Device.h"
#include "engine/scene/Button.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "flow/save/GameSaveHelper.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/ViewKit.h"

namespace ui {

UIDeveloper::UIDeveloper() : UIDialog(ClassName) {}

std::unique_ptr<engine::Node> UIDeveloper::Build() {
    using namespace kit;
    auto view = std::make_unique<UIDeveloper>();
    // Square, with the long side of the screen both ways, so one mask covers portrait and
    // landscape.
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    // Fully transparent: it catches taps beside the panel that would otherwise reach what lies
    // behind.
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = view->CreateChild<engine::Image>("Panel", "ui_panel");
    engine::Node* topBar = Place(panel->CreateChild<engine::Node>("TopBar"), {660, 90}, {0, 515, 0});
    AddCaption(topBar, "Title", "dev.title", 36, {440, 60}, {-20, 0, 0}, Rgba(0x203040));
    AddButton(topBar, "CloseButton", "icon_close", {64, 64}, {270, 0, 0}, Rgba(0x203040));
    view->playInfoText = AddText(panel, "playInfoText", "", 26, {600, 50}, {0, 0, 0}, Rgba(0x30403a));
    view->Bind("playInfoText", view->playInfoText);
    // The member pointer lets one loop build the three switches and store each in its own field.
    struct Row {
        const char* field;
        const char* caption;
        ToggleGroupExtension* UIDeveloper::*slot;
    };
    const Row rows[] = {{"winToggle", "dev.win", &UIDeveloper::winToggle},
                        {"moveCardToggle", "dev.moveCard", &UIDeveloper::moveCardToggle},
                        {"playCardToggle", "dev.playCard", &UIDeveloper::playCardToggle}};
    for (const Row& r : rows) {
        // The field name becomes the node name, by which Layout finds the line again; change one
        // and the other must follow.
        engine::Node* line = Place(panel->CreateChild<engine::Node>(r.field), {600, 90}, {0, 0, 0});
        AddCaption(line, "Caption", r.caption, 26, {350, 60}, {-120, 0, 0}, Rgba(0x203040))->align = engine::TextAlign::Left;
        auto* group = line->CreateChild<ToggleGroupExtension>("Toggles");
        view.get()->*(r.slot) = group;
        const char* keys[2] = {"common.on", "common.off"};
        // The order fixes the meaning of the index: 0 is on, at x = 125, and 1 is off, at x = 245.
        for (int i = 0; i < 2; ++i) {
            auto* t = Place(group->CreateChild<UIToggle>(std::string(r.field) + std::to_string(i), "ui_button"), {110, 70},
                            {125.f + 120.f * static_cast<float>(i), 0, 0});
            AddCaption(t, "Caption", keys[i], 24, {100, 50}, {0, 0, 0});
            t->onStyle = [](UIToggle& self) { self.color = Rgba(self.isOn ? 0x2e7d32 : 0xb0bec5); };
            // Applies the style once by hand, so the toggle has its colour before its first
            // change.
            t->Restyle();
            group->Add(t);
            // Gives names such as "winToggle[0]" for on and "winToggle[1]" for off.
            view->Bind(std::string(r.field) + "[" + std::to_string(i) + "]", t);
        }
    }
    // Layout moves this cell and the button rides along in it; the two buttons below are moved
    // directly.
    view->autoPlayCell = Place(panel->CreateChild<engine::Node>("autoPlayCell"), {600, 100}, {0, 0, 0});
    view->autoPlayButton = AddButton(view->autoPlayCell, "autoPlayButton", "ui_button", {420, 84}, {0, 0, 0}, Rgba(0x2e7d32));
    AddCaption(view->autoPlayButton, "Caption", "dev.solve", 28, {400, 60}, {0, 0, 0});
    view->resetDataButton = AddButton(panel, "resetDataButton", "ui_button", {420, 84}, {0, 0, 0}, Rgba(0xc62828));
    AddCaption(view->resetDataButton, "Caption", "dev.resetData", 28, {400, 60}, {0, 0, 0});
    view->adDevButton = AddButton(panel, "adDevButton", "ui_button", {420, 84}, {0, 0, 0}, Rgba(0x546e7a));
    AddCaption(view->adDevButton, "Caption", "dev.adDebugger", 28, {400, 60}, {0, 0, 0});
    view->Bind("autoPlayButton", view->autoPlayButton);
    view->Bind("resetDataButton", view->resetDataButton);
    view->Bind("adDevButton", view->adDevButton);
    return view;
}

// The base comes first, as it finds the mask and panel and wires the close button. AddListener
// uses the control pointers unchecked, so Build must have filled them.
void UIDeveloper::Init() {
    UIDialog::Init();
    AddListener();
}

void UIDeveloper::AddListener() {
    winToggle->AddListener([this](int i) { OnWinChanged(i); });
    moveCardToggle->AddListener([this](int i) { OnMoveCardChanged(i); });
    playCardToggle->AddListener([this](int i) { OnPlayCardChanged(i); });
    autoPlayButton->AddListener([this] { OnSolveClick(); });
    resetDataButton->AddListener([this] { OnResetDataClick(); });
    // No advertising network here, so there is no test screen to open.
    adDevButton->AddListener([] {});
}

// The base sets the panel's size, and every position here is worked out from it, so it has to run
// first.
void UIDeveloper::Layout() {
    UIDialog::Layout();
    const engine::Vec2 p = uiPanel->size;
    if (engine::Node* topBar = uiPanel->FindByName("TopBar")) {
        topBar->localPosition = {0, p.y / 2 - 60, 0};
        if (engine::Node* close = topBar->FindByName("CloseButton")) close->localPosition = {p.x / 2 - 60, 0, 0};
    }
    // Portrait: one column; landscape: the switches on the left, the buttons on the right.
    const float infoY = p.y / 2 - 150;
    // A portrait panel 1150 high puts the info line at 575 - 150 = 425; a landscape one 650 high
    // puts it at 325 - 150 = 175.
    playInfoText->localPosition = {0, infoY, 0};
    // On a landscape panel 1150 wide the columns stand at -247.5 and 297.5; in portrait both are
    // 0.
    const float leftX = isLandscape ? -p.x / 4 + 40 : 0, rightX = isLandscape ? p.x / 4 + 10 : 0;
    const float step = isLandscape ? 110.f : 120.f;
    float y = infoY - (isLandscape ? 110.f : 130.f);
    // The portrait rows land at 295, 175 and 55, and y is left one step below the last, at -65,
    // for the buttons to start from.
    for (const char* name : {"winToggle", "moveCardToggle", "playCardToggle"}) {
        if (engine::Node* line = uiPanel->FindByName(name)) line->localPosition = {leftX, y, 0};
        y -= step;
    }
    // Portrait goes on below the switches, at -105, -225 and -345. Landscape starts again level
    // with the first switch, at 65, since the buttons have their own column.
    float by = isLandscape ? infoY - 110.f : y - 40.f;
    for (engine::Node* n : {static_cast<engine::Node*>(autoPlayCell), static_cast<engine::Node*>(resetDataButton),
                            static_cast<engine::Node*>(adDevButton)}) {
        n->localPosition = {rightX, by, 0};
        by -= step;
    }
}

// The current game may be absent or not in play; both cases give the line that says there is no
// deal. The difficulty is read from the save helper, the level code from the running game.
void UIDeveloper::ShowPlayInfo() {
    GameLogic* logic = GameLogic::Current();
    if (logic && logic->IsGamePlayStete())
        playInfoText->text = I18NManager::Format("牌局信息: 花色 {0}, 关卡编号 {1}",
                                                 {std::to_string(GameSaveHelper::GetGameDifficulty()), std::to_string(logic->levelCode)});
    else
        playInfoText->text = "牌局信息: 无";
}

void UIDeveloper::Refresh() {
    ShowPlayInfo();
    // Solution playback runs only in the developers' editor: elsewhere the
    // button is shown greyed out rather than doing nothing.
    const bool canSolve = engine::Device::IsDeveloperEditor();
    autoPlayButton->interactable = canSolve;
    // The alpha is set both ways, so a button dimmed by one Refresh can regain full strength in
    // another.
    autoPlayButton->color.a = canSolve ? 1.f : 0.4f;
    SettingManager& s = SettingManager::Instance();
    // The stored values are toggle indices, not truth values: 0 selects on and 1 selects off.
    winToggle->SetToggleOn(s.GetDeveloperWin());
    moveCardToggle->SetToggleOn(s.GetDeveloperMoveCard());
    playCardToggle->SetToggleOn(s.GetDeveloperPlayCard());
}

// The index is stored as it comes from the toggle group, in the same form Refresh hands back to
// it.
void UIDeveloper::OnWinChanged(int index) { SettingManager::Instance().SetDeveloperWin(index); }
void UIDeveloper::OnMoveCardChanged(int index) { SettingManager::Instance().SetDeveloperMoveCard(index); }
void UIDeveloper::OnPlayCardChanged(int index) { SettingManager::Instance().SetDeveloperPlayCard(index); }

void UIDeveloper::OnResetDataClick() {
    UDMessageBox box;
    box.message = I18NManager::Instance().Localize("dev.resetConfirm");
    // ResetData is static and the callback captures nothing, so the answer does not depend on this
    // panel still being there.
    box.okCallback = [] { ResetData(); };
    ::UIManager::Instance().Show("UIMessageBoxYN", box);
}

// Deletes the listed progress keys, writes the store, then reloads the records. The developer
// switches are not among the keys named here.
void UIDeveloper::ResetData() {
    for (const std::string& key : {std::string(PrefsKey::Player_IsFirstPlay), std::string(PrefsKey::Player_PlayTime),
                                   std::string(PrefsKey::Player_GameToday), std::string(PrefsKey::Player_Statistics),
                                   std::string(PrefsKey::Player_Daily_TotoalCrown),
                                   PlayerManager::Instance().GetOneDayAdTimesKey()})
        engine::PlayerPrefs::DeleteKey(key);
    // The deletions have to be done before ReloadProgress, which would otherwise pick the old
    // records up again.
    engine::PlayerPrefs::Save();
    // The records in memory follow the store, or their next save would write
    // the cleared progress back.
    PlayerManager::Instance().ReloadProgress();
}

// Asks for the solution by message, then slides the panel away so the table comes into view.
void UIDeveloper::OnSolveClick() {
    EventManager::Instance().PostMessage(MsgType::Game_AutoPlay);
    Hide();
}

}  // namespace ui
