/*
 * Lists five game modes as entries of which one is marked, and stores the player's pick. Refresh
 * takes the opener's callback from the view's data and marks the stored mode. A press travels from
 * the entry's button through its selectedCallback to OnGameSelected, which saves a changed mode,
 * shows a toast, calls the opener and hides the dialog. Init must have connected the entries
 * before a press has any effect.
 */
#include "ui/views/UIModelSelect.h"

#include "engine/scene/Button.h"
#include "player/SettingManager.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

void UIDifficultyItem::Build(int modeId, const std::string& captionKey) {
    using namespace kit;
    id = modeId;
    size = {560, 110};
    selectedButton = AddButton(this, "selectedButton", "ui_button", {560, 110}, {0, 0, 0}, Rgba(0x1e3a2c));
    unSelectedImage = AddImage(selectedButton, "unSelectedImage", "ui_button_round", {44, 44}, {-230, 0, 0}, Rgba(0x9e9e9e));
    // Lies exactly over the grey dot; SetSelectedImageActive shows one of the two and hides the
    // other.
    selectedImage = AddImage(selectedButton, "selectedImage", "ui_button_round", {44, 44}, {-230, 0, 0}, Rgba(0x43a047));
    titleText = AddCaption(selectedButton, "titleText", captionKey, 28, {420, 60}, {30, 0, 0});
    selectedButton->AddListener([this] { OnSelectedButtonClick(); });
    SetSelected(false);
}

void UIDifficultyItem::SetSelected(bool value) {
    selected = value;
    SetSelectedImageActive(value);
}

void UIDifficultyItem::SetSelectedImageActive(bool value) {
    if (selectedImage) selectedImage->SetActive(value);
    if (unSelectedImage) unSelectedImage->SetActive(!value);
}

UIModelSelect::UIModelSelect() : UIDialog(ClassName) {}

std::unique_ptr<engine::Node> UIModelSelect::Build() {
    using namespace kit;
    auto view = std::make_unique<UIModelSelect>();
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    // The mask also keeps presses off the table beneath.
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = view->CreateChild<engine::Image>("Panel", "ui_panel");
    engine::Node* topBar = Place(panel->CreateChild<engine::Node>("TopBar"), {660, 90}, {0, 480, 0});
    AddCaption(topBar, "Title", "mode.title", 34, {480, 60}, {0, 0, 0}, Rgba(0x203040));
    AddButton(topBar, "CloseButton", "icon_close", {64, 64}, {270, 0, 0}, Rgba(0x203040));
    struct Mode {
        int id;
        const char* key;
    };
    // The order of the options screen: quick modes first, then the classics by suits.
    const Mode modes[] = {{1, "option.Brisko1"}, {5, "option.Brisko2"}, {2, "option.Classics_Easy"},
                          {3, "option.Classics_Expert"}, {4, "option.Classics_Master"}};
    for (const Mode& m : modes) {
        auto* item = panel->CreateChild<UIDifficultyItem>("Difficulty" + std::to_string(m.id));
        item->Build(m.id, m.key);
        view->difficultyItems.push_back(item);
        // Bound by mode id, not by position: the second entry in the list is "difficulty5".
        view->Bind("difficulty" + std::to_string(m.id), item->selectedButton);
    }
    return view;
}

void UIModelSelect::Init() {
    UIDialog::Init();
    for (UIDifficultyItem* item : difficultyItems) item->selectedCallback = [this](int id) { OnGameSelected(id); };
}

void UIModelSelect::Layout() {
    UIDialog::Layout();
    // Entries stacked from below the title bar, in both layouts.
    if (!uiPanel) return;
    const float top = uiPanel->size.y / 2;
    for (auto& child : uiPanel->Children())
        if (child->Name() == "TopBar") child->localPosition = {0, top - 60, 0};
    // With a panel 1100 high, top is 550, the bar sits at 490 and the first entry at 370. In
    // portrait the others follow at 245, 120, -5 and -130, leaving 15 between entries 110 high.
    float y = top - 180;
    for (UIDifficultyItem* item : difficultyItems) {
        item->localPosition = {0, y, 0};
        y -= isLandscape ? 105.f : 125.f;
    }
}

void UIModelSelect::Refresh() {
    const auto* cb = std::any_cast<std::function<void()>>(&data);
    // Without a callback in the data the field is cleared, so an earlier opener is not called by
    // mistake.
    hideCallback = cb ? *cb : nullptr;
    SetGameSelected(SettingManager::Instance().GetGameSelected());
}

// Marks the matching entry and unmarks the others. The setting is written only on a match, so an
// id that no entry has, such as 0, clears every mark and stores nothing.
void UIModelSelect::SetGameSelected(int id) {
    for (UIDifficultyItem* item : difficultyItems) {
        if (item->id == id) {
            item->SetSelected(true);
            SettingManager::Instance().SetGameSelected(id);
        } else {
            item->SetSelected(false);
        }
    }
}

void UIModelSelect::OnGameSelected(int id) {
    // Picking the mode already stored skips the saving and the toast, but still calls the opener
    // and closes.
    if (id != SettingManager::Instance().GetGameSelected()) {
        SetGameSelected(id);
        std::string tip = I18NManager::Instance().Localize("option.suitTip");
        if (!tip.empty()) ::UIManager::Instance().Show("UIToast", tip);
    }
    // Runs after the new mode is stored, because the opener gets no argument and may read the mode
    // from SettingManager, as the options screen does.
    if (hideCallback) hideCallback();
    Hide();
}

}  // namespace ui
