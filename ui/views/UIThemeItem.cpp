/*
 * Builds one theme thumbnail with its locks and in-use mark all present from the start, then
 * switches them on and off to match a DataTheme. Build has to come first, since SetData and
 * SetSelected write through the node pointers it fills. A press goes from the button through
 * OnItemClick to itemClickCallback with the id SetData stored last, so what a tap means is left to
 * the owner.
 */
#include "ui/views/UIThemeItem.h"

#include "engine/scene/Button.h"
#include "ui/views/ResManager.h"
#include "ui/views/ViewKit.h"

namespace ui {

std::unique_ptr<engine::Node> UIThemeItem::Build() {
    using namespace kit;
    auto item = std::make_unique<UIThemeItem>();
    item->size = {WIDTH, HEIGHT};
    item->button = AddButton(item.get(), "button", "", {WIDTH, HEIGHT}, {0, 0, 0});
    item->bgImage = AddImage(item->button, "bgImage", "", {WIDTH, HEIGHT}, {0, 0, 0});
    item->videoLock = AddImage(item->button, "videoLock", "ui_rect_round", {WIDTH, HEIGHT}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddImage(item->videoLock, "Badge", "ui_button_round", {84, 84}, {0, 10, 0}, Rgba(0xe53935));
    AddImage(item->videoLock, "Icon", "icon_play", {48, 48}, {4, 10, 0});
    item->winTimeLock = AddImage(item->button, "winTimeLock", "ui_rect_round", {WIDTH, HEIGHT}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddImage(item->winTimeLock, "Badge", "ui_button_round", {84, 84}, {0, 10, 0}, Rgba(0x1565c0));
    AddImage(item->winTimeLock, "Icon", "icon_star", {52, 52}, {0, 12, 0}, Rgba(0xf2d45c));
    item->winTimeText = AddText(item->winTimeLock, "winTimeText", "", 24, {WIDTH - 12, 40}, {0, -HEIGHT / 2 + 30, 0});
    item->winTimeText->bold = true;
    // The in-use mark: a gold frame round the thumbnail and a ribbon across its foot.
    item->inUsedGo = Place(item->CreateChild<engine::Node>("inUsedGo"), {WIDTH, HEIGHT}, {0, 0, 0});
    const engine::Color gold = Rgba(0xf2b632);
    // Each bar is 8 thick and centred 4 outside the edge: with HEIGHT 234 the top one sits at 121
    // and covers 117 to 125. The extra 16 of length closes the corners.
    AddImage(item->inUsedGo, "Top", "", {WIDTH + 16, 8}, {0, HEIGHT / 2 + 4, 0}, gold);
    AddImage(item->inUsedGo, "Bottom", "", {WIDTH + 16, 8}, {0, -HEIGHT / 2 - 4, 0}, gold);
    AddImage(item->inUsedGo, "Left", "", {8, HEIGHT + 16}, {-WIDTH / 2 - 4, 0, 0}, gold);
    AddImage(item->inUsedGo, "Right", "", {8, HEIGHT + 16}, {WIDTH / 2 + 4, 0, 0}, gold);
    engine::Node* ribbon = AddImage(item->inUsedGo, "Ribbon", "", {WIDTH, 40}, {0, -HEIGHT / 2 + 20, 0}, Rgba(0x2e7d32, 0.92f));
    AddCaption(ribbon, "Caption", "theme.inUse", 20, {WIDTH - 10, 36}, {0, 0, 0})->bold = true;
    // Handing over the unique_ptr does not move the node, so this pointer stays good after the
    // return.
    UIThemeItem* self = item.get();
    item->button->AddListener([self] { self->OnItemClick(); });
    return item;
}

void UIThemeItem::SetData(const DataTheme& theme) {
    id = theme.id;
    SetName(std::to_string(theme.id));
    // A thumbnail that fails to load clears the name, so a refilled item does not keep the
    // previous theme's picture.
    if (auto sprite = ResManager::LoadThemeSprite(theme.thumbnail)) bgImage->sprite = sprite->name;
    else bgImage->sprite.clear();
    SetSelected(theme.inUse);
    // Both locks go off first because an item can be filled again; a state other than 1 or 2
    // leaves them off.
    videoLock->SetActive(false);
    winTimeLock->SetActive(false);
    if (theme.state == 2) {
        winTimeLock->SetActive(true);
        winTimeText->text = std::to_string(theme.win);
    } else if (theme.state == 1) {
        videoLock->SetActive(true);
    }
}

void UIThemeItem::SetSelected(bool value) {
    selected = value;
    inUsedGo->SetActive(value);
}

// The win lock is not touched here; only SetData changes it.
void UIThemeItem::SetUnlock() { videoLock->SetActive(false); }

}  // namespace ui
