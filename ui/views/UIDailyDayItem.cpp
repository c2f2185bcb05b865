/*
 * Builds a day cell of the calendar and changes its look by switching child nodes on and off.
 * Build assembles the nodes and wires the tap and the crown clip; Set then stamps a date on the
 * cell and resets its look, after which the smaller methods adjust one part at a time. A tap runs
 * from the button through OnItemClick to the owner's onItemClick, which receives the cell itself.
 * The methods use the child pointers unchecked, so a cell has to come from Build.
 */
#include "ui/views/UIDailyDayItem.h"

#include "engine/scene/Button.h"
#include "ui/views/ViewKit.h"

namespace ui {

std::unique_ptr<engine::Node> UIDailyDayItem::Build(float w, float h) {
    using namespace kit;
    auto cell = std::make_unique<UIDailyDayItem>();
    cell->size = {w, h};
    cell->button = AddButton(cell.get(), "button", "", {w, h}, {0, 0, 0}, Rgba(0x000000, 0));
    cell->uiLayout = Place(cell->CreateChild<engine::Node>("uiLayout"), {w, h}, {0, 0, 0});
    // The shorter edge decides, so the disc stays square: 84 x 76 gives a side of 68 and a crown
    // of 54.4.
    const float side = std::min(w, h) - 8;
    cell->uiBefore = AddImage(cell->uiLayout, "uiBefore", "ui_button_round", {side, side}, {0, 0, 0}, Rgba(0xdfe9e2));
    cell->uiNumber = AddText(cell->uiLayout, "uiNumber", "", 28, {w, h}, {0, 0, 0}, Rgba(0x27323a));
    // The highlight covers the plain number with the number in its selected look.
    cell->uiTodayIcon = AddImage(cell->uiLayout, "uiTodayIcon", "ui_button_round", {side, side}, {0, 0, 0}, Rgba(0x2e7d32));
    // A child of the highlight, so switching uiTodayIcon shows or hides the disc and its number
    // together.
    cell->uiSelectedNumber = AddText(cell->uiTodayIcon, "uiSelectedNumber", "", 28, {w, h}, {0, 0, 0});
    cell->uiSelectedNumber->bold = true;
    cell->uiIconCrown = AddImage(cell->uiLayout, "uiIconCrown", "icon_crown", {side * 0.8f, side * 0.8f}, {0, 2, 0}, Rgba(0xf2b632));
    // A plain pointer is enough here: the button and the clip player both belong to the cell and
    // go with it.
    UIDailyDayItem* self = cell.get();
    cell->button->AddListener([self] { self->OnItemClick(); });
    // The crown drops in from twice its size as the number gives way to it.
    cell->ani.AddClip(CLIP_GET_CROWN, {0.6,
                                       [self](float t) {
                                           self->uiNumber->SetActive(false);
                                           self->uiIconCrown->SetActive(true);
                                           // The scale runs from 2.2 at t = 0 through 1.6 at t =
                                           // 0.5 to 1 at t = 1.
                                           const float s = 2.2f - 1.2f * t;
                                           self->uiIconCrown->localScale = {s, s, 1};
                                       },
                                       [self] { self->uiIconCrown->localScale = {1, 1, 1}; }});
    return cell;
}

bool UIDailyDayItem::IsShowCrown() const { return uiIconCrown->ActiveSelf(); }

void UIDailyDayItem::Set(int y, int m, int d, bool isCrown, bool isSelected, bool isBefore) {
    uiNumber->SetActive(true);
    uiNumber->text = std::to_string(d);
    uiSelectedNumber->text = std::to_string(d);
    uiIconCrown->SetActive(isCrown);
    // Undoes the enlarged scale a crown clip may have left if the cell is refilled while it plays.
    uiIconCrown->localScale = {1, 1, 1};
    uiTodayIcon->SetActive(isSelected);
    uiBefore->SetActive(isBefore);
    year = y;
    month = m;
    day = d;
}

void UIDailyDayItem::HideCrowns() {
    uiNumber->SetActive(true);
    uiIconCrown->SetActive(false);
}

// With playAni the crown is left to the clip, whose steps turn it on; otherwise it is switched at
// once.
void UIDailyDayItem::ShowCrown(bool isShow, bool playAni) {
    uiNumber->SetActive(!isShow);
    if (playAni) ani.Play(CLIP_GET_CROWN);
    else uiIconCrown->SetActive(isShow);
}

// The button sits beside uiLayout, not under it, so hiding the look does not switch off taps;
// SetClickable does that.
void UIDailyDayItem::Show(bool value) { uiLayout->SetActive(value); }

void UIDailyDayItem::SetClickable(bool value) {
    clickable = value;
    button->interactable = value;
}

void UIDailyDayItem::SetSelected(bool value) { uiTodayIcon->SetActive(value); }

void UIDailyDayItem::OnItemClick() {
    if (onItemClick) onItemClick(this);
}

// A hidden cell keeps the date of its last Set, so visibility is tested too, or a stale cell could
// match.
bool UIDailyDayItem::Equal(const engine::DateTime& date) const {
    return ActiveSelf() && uiLayout->ActiveSelf() && year == date.year && month == date.month && day == date.day;
}

std::string UIDailyDayItem::ToString() const {
    return "[UIDailyDayItem] " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

}  // namespace ui
