/*
 * Lists the supported languages as rows and applies the choice on closing. Init fills gridTrans
 * and itemDict, and Layout places the rows. A tap only moves the mark and hides the dialog;
 * OnClose compares currentSelectedId with the manager's language and makes the switch.
 */
#include "ui/views/UILanguages.h"

#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "services/SolitaireAnalytics.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

void UILanguagesItem::SetSelected(bool value) {
    selected = value;
    SetSelectedImageActive(value);
}

void UILanguagesItem::SetSelectedImageActive(bool value) {
    // Both marks sit on the same spot, so exactly one of them is active at a time.
    if (selectedImage) selectedImage->SetActive(value);
    if (unSelectedImage) unSelectedImage->SetActive(!value);
    if (selectedButton) selectedButton->color = kit::Rgba(value ? 0x2e7d32 : 0x1e3a2c);
}

std::unique_ptr<UILanguagesItem> UILanguages::BuildItem() {
    using namespace kit;
    auto item = std::make_unique<UILanguagesItem>("UILanguagesItem");
    item->size = {520, 72};
    item->selectedButton = AddButton(item.get(), "selectedButton", "ui_button", {520, 72}, {0, 0, 0}, Rgba(0x1e3a2c));
    item->unSelectedImage = AddImage(item->selectedButton, "unSelectedImage", "ui_button_round", {36, 36}, {-220, 0, 0}, Rgba(0x9e9e9e));
    item->selectedImage = AddImage(item->selectedButton, "selectedImage", "ui_button_round", {36, 36}, {-220, 0, 0}, Rgba(0xffc107));
    item->titleText = AddText(item->selectedButton, "titleText", "", 28, {380, 56}, {20, 0, 0});
    // The raw pointer stays valid when the unique_ptr is moved, since the row itself keeps its
    // address.
    item->selectedButton->AddListener([raw = item.get()] { raw->OnSelectedButtonClick(); });
    item->SetSelected(false);
    return item;
}

std::unique_ptr<engine::Node> UILanguages::Build() {
    auto view = std::make_unique<UILanguages>();
    engine::Node* panel = kit::AddDialogFrame(view.get(), "language.title");
    view->gridTrans = panel->CreateChild<engine::Node>("gridTrans");
    return view;
}

void UILanguages::Init() {
    UIDialog::Init();
    LoadItems();
}

void UILanguages::LoadItems() {
    I18NManager& i18n = I18NManager::Instance();
    for (const std::string& id : i18n.GetSuportLanguages()) {
        // The row template, else the built-in row.
        std::unique_ptr<UILanguagesItem> made = engine::Resources::InstantiateAs<UILanguagesItem>(ITEM_TEMPLATE);
        if (!made) made = BuildItem();
        made->SetName(id);
        made->SetActive(true);
        made->id = id;
        made->titleText->text = i18n.GetSuportLanguageDesc(id);
        made->selectedCallback = [this](const std::string& picked) { OnItemSelected(picked); };
        // The tree takes ownership of the row here; itemDict keeps only a plain pointer for
        // lookup.
        auto* item = static_cast<UILanguagesItem*>(gridTrans->AddChild(std::move(made)));
        itemDict[id] = item;
        Bind("itemDict[" + id + "].selectedButton", item->selectedButton);
    }
    // Starting from the language in use makes closing without a pick change nothing.
    currentSelectedId = i18n.GetLanguage();
    UpdateItemSelected(currentSelectedId);
}

void UILanguages::Layout() {
    UIDialog::Layout();
    if (!uiPanel || !gridTrans) return;
    kit::LayoutTopBar(uiPanel);
    // Portrait: one column; landscape: two columns, the list read down the first.
    const float top = uiPanel->size.y / 2;
    const int columns = isLandscape ? 2 : 1;
    // Rounds up so the first column takes the odd row: 13 rows in two columns give (13 + 1) / 2 =
    // 7. With no rows this is 0, but then each lookup below fails before the division is reached.
    const int perColumn = (static_cast<int>(itemDict.size()) + columns - 1) / columns;
    const float step = isLandscape ? 74.f : 78.f;
    const float firstY = top - (isLandscape ? 135.f : 150.f);
    int i = 0;
    // Walks the manager's list because itemDict is sorted by id, which would change the order on
    // screen.
    for (const std::string& id : I18NManager::Instance().GetSuportLanguages()) {
        auto it = itemDict.find(id);
        if (it == itemDict.end()) continue;
        const int column = i / perColumn, line = i % perColumn;
        const float x = columns == 1 ? 0.f : (column == 0 ? -280.f : 280.f);
        it->second->localPosition = {x, firstY - step * line, 0};
        ++i;
    }
}

void UILanguages::UpdateItemSelected(const std::string& id) {
    for (auto& [key, item] : itemDict) item->SetSelected(key == id);
}

void UILanguages::OnItemSelected(const std::string& id) {
    if (id != currentSelectedId) {
        currentSelectedId = id;
        UpdateItemSelected(id);
    }
    // Tapping the language already marked also closes the dialog.
    Hide();
}

void UILanguages::OnClose() {
    I18NManager& i18n = I18NManager::Instance();
    if (currentSelectedId == i18n.GetLanguage()) return;
    // The language must be set before the message goes out, because listeners such as the menu
    // rebuild their captions when it arrives.
    i18n.SetLanguage(currentSelectedId);
    EventManager::Instance().PostMessage(MsgType::UI_Setting_Language_Changed);
    SolitaireAnalytics::LogEvent("Setting_Language", currentSelectedId);
}

}  // namespace ui
