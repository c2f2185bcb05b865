/*
 * Lets the player look through the themes, unlock them and put one on the table. LoadItems makes
 * one cell per theme, and itemDict finds a cell by id while itemOrder keeps the list order for the
 * grid. currentSelectedId is the highlighted theme; the theme list holds the one in use, and
 * OnApplyClick carries the first over to the second. Applying posts UI_Theme, which this view also
 * listens to, so its highlight follows a change made elsewhere too.
 */
#include "ui/views/UITheme.h"

#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "services/AdSdk.h"
#include "services/SolitaireAnalytics.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/ViewKit.h"

namespace ui {

UITheme::UITheme() : UIDialog(ClassName) {}

std::unique_ptr<engine::Node> UITheme::Build() {
    using namespace kit;
    auto view = std::make_unique<UITheme>();
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = view->CreateChild<engine::Image>("Panel", "ui_panel");
    engine::Node* topBar = Place(panel->CreateChild<engine::Node>("TopBar"), {660, 90}, {0, 480, 0});
    AddCaption(topBar, "Title", "theme.title", 36, {420, 60}, {0, 0, 0}, Rgba(0x203040));
    AddButton(topBar, "CloseButton", "icon_close", {64, 64}, {270, 0, 0}, Rgba(0x203040));
    view->gridTrans = panel->CreateChild<engine::Node>("Grid");
    view->applyButton = AddButton(panel, "applyButton", "ui_button", {260, 80}, {0, -470, 0}, Rgba(0x2e7d32));
    AddCaption(view->applyButton, "Caption", "theme.apply", 28, {240, 56}, {0, 0, 0});
    view->Bind("applyButton", view->applyButton);
    return view;
}

void UITheme::Init() {
    UIDialog::Init();
    AddListener();
    // Cells are made once here; later calls of Refresh only update them.
    LoadItems();
}

void UITheme::AddListener() {
    applyButton->AddListener([this] { OnApplyClick(); });
    Listen(MsgType::UI_Theme, [this](const Message&) { HandleEventThemeChanged(); });
}

// The cell passes back nothing but its id. Both callers run SetData first, as the binding name is
// built from item->id: a cell with id 3 is bound as "itemDict[3].button".
void UITheme::BindItem(UIThemeItem* item) {
    item->itemClickCallback = [this](int id) { OnItemClickCallback(id); };
    Bind("itemDict[" + std::to_string(item->id) + "].button", item->button);
}

void UITheme::LoadItems() {
    DataThemeList& list = PlayerManager::Instance().GetThemeList();
    for (const DataTheme& theme : list.GetThemes()) {
        std::unique_ptr<engine::Node> made = engine::Resources::HasTemplate(UIThemeItem::PREFAB)
                                                 ? engine::Resources::Instantiate(UIThemeItem::PREFAB)
                                                 : UIThemeItem::Build();
        // The plain pointer is taken before the move, because made is empty afterwards and the
        // grid owns the cell.
        auto* item = dynamic_cast<UIThemeItem*>(made.get());
        // A template of another type leaves its theme without a cell, which is why Refresh has to
        // allow for a missing entry.
        if (!item) continue;
        gridTrans->AddChild(std::move(made));
        item->SetActive(true);
        item->SetData(theme);
        BindItem(item);
        itemDict[theme.id] = item;
        // Appended without clearing, so a second run of this method would lay out every theme
        // twice.
        itemOrder.push_back(item);
    }
    currentSelectedId = list.GetSelectId();
    UpdateItemSelected(currentSelectedId);
}

void UITheme::Layout() {
    UIDialog::Layout();
    // Read after UIDialog::Layout, so that the positions below follow the panel's current size.
    const engine::Vec2 panel = uiPanel->size;
    if (engine::Node* topBar = uiPanel->FindByName("TopBar")) {
        topBar->localPosition = {0, panel.y / 2 - 60, 0};
        if (engine::Node* close = topBar->FindByName("CloseButton")) close->localPosition = {panel.x / 2 - 60, 0, 0};
    }
    // Portrait: three columns under the title, apply at the foot; landscape:
    // four columns in two rows, apply beside the title.
    const int columns = isLandscape ? 4 : 3;
    const float dx = isLandscape ? 270.f : 210.f, dy = isLandscape ? 260.f : 272.f;
    const float firstY = panel.y / 2 - (isLandscape ? 235.f : 255.f);
    int i = 0;
    for (UIThemeItem* item : itemOrder) {
        const int col = i % columns, row = i / columns;
        // Columns are centred on x = 0. The sixth cell, i = 5, is column 2 of row 1 in portrait,
        // at x = 210, and column 1 of row 1 in landscape, at x = -0.5 * 270 = -135.
        item->localPosition = {(static_cast<float>(col) - (columns - 1) / 2.f) * dx, firstY - static_cast<float>(row) * dy, 0};
        ++i;
    }
    applyButton->localPosition = isLandscape ? engine::Vec3{-panel.x / 2 + 170, panel.y / 2 - 60, 0}
                                             : engine::Vec3{0, -panel.y / 2 + 90, 0};
}

void UITheme::Refresh() {
    DataThemeList& list = PlayerManager::Instance().GetThemeList();
    for (const DataTheme& theme : list.GetThemes()) {
        auto it = itemDict.find(theme.id);
        if (it == itemDict.end()) continue;
        it->second->SetData(theme);
        BindItem(it->second);
    }
    // The highlight returns to the theme in use, dropping a choice that was not applied.
    currentSelectedId = list.GetSelectId();
    UpdateItemSelected(currentSelectedId);
}

// Moves only the highlight; the theme list is not touched until OnApplyClick.
void UITheme::UpdateItemSelected(int id) {
    currentSelectedId = id;
    for (auto& [itemId, item] : itemDict) item->SetSelected(itemId == id);
}

void UITheme::ShowMessage(const std::string& text) {
    UDMessageBox box;
    box.message = text;
    ::UIManager::Instance().Show("UIMessageBoxOK", box);
}

void UITheme::OnItemClickCallback(int id) {
    std::optional<DataTheme> theme = PlayerManager::Instance().GetThemeList().GetTheme(id);
    // An id the list does not know is ignored.
    if (!theme) return;
    switch (theme->state) {
        case DataTheme::kStateAvailable:
            // The highlight has to move first, because OnApplyClick takes the theme from
            // currentSelectedId. One tap thus selects and applies.
            UpdateItemSelected(id);
            OnApplyClick();
            break;
        case DataTheme::kStateWinLocked:
            ShowMessage(I18NManager::Instance().Localize("menu.themeWinTip", theme->win));
            break;
        case DataTheme::kStateVideoLocked: {
            PlayerManager& pm = PlayerManager::Instance();
            // The conditions are tested from left to right, so a video is requested only if one is
            // ready and the day's limit is not reached. If any part fails, the player gets the
            // message below instead.
            const bool shown = AdSdk::IsVideoReady() && pm.GetOneDayAdTimes() < MAX_VIDEOS_A_DAY &&
                               AdSdk::ShowRewardedVideo([this, id](bool) {
                                   // A video closed early still counts and still unlocks.
                                   PlayerManager::Instance().UpdateOneDayAdTimes();
                                   // Unlocked before the theme is read again, so the tip receives
                                   // the new state and not the locked copy fetched at the tap.
                                   UnlockItem(id);
                                   if (auto t = PlayerManager::Instance().GetThemeList().GetTheme(id))
                                       ::UIManager::Instance().Show("UITipNewTheme", *t);
                               });
            if (!shown) ShowMessage(I18NManager::Instance().Localize("menu.vedioAdUnavailable"));
            break;
        }
        default: break;
    }
}

void UITheme::UnlockItem(int id) {
    // The cell is updated directly, so it changes at once without a Refresh; the list below keeps
    // the lasting state.
    if (auto it = itemDict.find(id); it != itemDict.end()) it->second->SetUnlock();
    PlayerManager::Instance().GetThemeList().Unlock(id);
}

void UITheme::OnApplyClick() {
    DataThemeList& list = PlayerManager::Instance().GetThemeList();
    // Tapping the theme already in use ends here, with no message posted and no event logged.
    if (list.GetSelectId() == currentSelectedId) return;
    std::optional<DataTheme> theme = list.GetTheme(currentSelectedId);
    // Only an available theme can be put on the table.
    if (!theme || theme->state != DataTheme::kStateAvailable) return;
    // The list must hold the new theme before the message goes out, because
    // HandleEventThemeChanged reads the selection from it and would otherwise move the highlight
    // back.
    list.Selected(currentSelectedId);
    EventManager::Instance().PostMessage(MsgType::UI_Theme);
    SolitaireAnalytics::LogEvent("Setting_Theme", std::to_string(currentSelectedId));
}

void UITheme::HandleEventThemeChanged() { UpdateItemSelected(PlayerManager::Instance().GetThemeList().GetSelectId()); }

// Checks the total number of wins against the next theme to be earned and shows the tip if one was
// unlocked. The result tells the caller whether the tip came up. No member of the view is used.
bool UITheme::UnlockThemeAfterWin() {
    PlayerManager& pm = PlayerManager::Instance();
    std::optional<DataTheme> theme = pm.GetThemeList().UnlockNextEarnedTheme(pm.GetStatistics().GetTotalWin());
    if (!theme) return false;
    ::UIManager::Instance().Show("UITipNewTheme", *theme);
    return true;
}

}  // namespace ui
