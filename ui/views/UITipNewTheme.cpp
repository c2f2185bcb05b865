/*
 * Shows the theme handed over in the view's data and makes it the one in use when the button is
 * pressed. Build creates the nodes, Init wires the button, and each Refresh copies the theme into
 * theme_. The press works from that copy, so the id applied belongs to the theme last shown.
 */
#include "ui/views/UITipNewTheme.h"

#include "engine/scene/Button.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "services/SolitaireAnalytics.h"
#include "ui/views/ResManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

UITipNewTheme::UITipNewTheme() : UIDialog(ClassName) {}

std::unique_ptr<engine::Node> UITipNewTheme::Build() {
    using namespace kit;
    auto view = std::make_unique<UITipNewTheme>();
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = Place(view->CreateChild<engine::Image>("Panel", "ui_panel"), {650, 650}, {4, 35, 0});
    engine::Node* topBar = Place(panel->CreateChild<engine::Node>("TopBar"), {650, 90}, {0, 265, 0});
    AddCaption(topBar, "Title", "theme.newTitle", 34, {470, 60}, {-15, 0, 0}, Rgba(0x1f6b3a));
    AddButton(topBar, "CloseButton", "icon_close", {60, 60}, {265, 0, 0}, Rgba(0x203040));
    view->themeBg = AddImage(panel, "themeBg", "", {240, 312}, {0, 20, 0});
    view->applyButton = AddButton(panel, "applyButton", "ui_button", {280, 84}, {0, -245, 0}, Rgba(0x2e7d32));
    AddCaption(view->applyButton, "Caption", "theme.apply", 30, {260, 60}, {0, 0, 0});
    view->Bind("applyButton", view->applyButton);
    view->Bind("themeBg", view->themeBg);
    return view;
}

void UITipNewTheme::Init() {
    UIDialog::Init();
    applyButton->AddListener([this] { OnApplayClick(); });
}

void UITipNewTheme::Layout() {
    // The node is off while the panel changes and on again at the end, so Layout leaves the view
    // active whatever it was before.
    SetActive(false);
    if (uiPanel) {
        uiPanel->localPosition = {4, isLandscape ? 0.f : 35.f, 0};
        uiPanel->size = {650, 650};
    }
    SetActive(true);
}

void UITipNewTheme::Refresh() {
    // This form of any_cast gives null instead of throwing when data is empty or of another type;
    // theme_ then keeps its earlier value.
    if (const auto* t = std::any_cast<DataTheme>(&data)) theme_ = *t;
    // Opened without a theme (never by the game itself): the one in use, so
    // the picture is never looked up by an empty name.
    if (theme_.thumbnail.empty())
        if (auto current = PlayerManager::Instance().GetThemeList().GetCurrentTheme()) theme_ = *current;
    // With no thumbnail name even now, the loader is not called and the picture is left blank.
    auto sprite = theme_.thumbnail.empty() ? std::nullopt : ResManager::LoadThemeSprite(theme_.thumbnail);
    themeBg->sprite = sprite ? sprite->name : std::string();
}

void UITipNewTheme::OnApplayClick() {
    // The choice is made before UI_Theme is posted, so listeners react to a selection already
    // done.
    PlayerManager::Instance().GetThemeList().Selected(theme_.id);
    EventManager::Instance().PostMessage(MsgType::UI_Theme);
    SolitaireAnalytics::LogEvent("Setting_Theme", std::to_string(theme_.id));
    Hide();
}

}  // namespace ui
