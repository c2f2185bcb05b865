/*
 * Puts together a dark veil, a transparent button over it and a centred panel with an icon and two
 * captions, and returns the tree to the caller.
 */
#include "ui/views/KivAdBreak.h"

#include "ui/views/ViewKit.h"

namespace ui {

std::unique_ptr<engine::Node> KivAdBreak::Build() {
    using namespace kit;
    auto view = std::make_unique<KivAdBreak>();
    // Larger than either orientation's screen, so a turn needs no new layout.
    engine::Node* veil = AddImage(view.get(), "Mask", "", {2600, 2600}, {0, 0, 0}, Rgba(0x0b1622, 0.82f));
    // Alpha 0 leaves the veil's colour as it is; the button is there for the presses it takes.
    AddButton(veil, "Blocker", "", {2600, 2600}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = AddImage(view.get(), "Panel", "ui_panel", {560, 300}, {0, 0, 0});
    AddImage(panel, "Icon", "icon_play", {72, 72}, {0, 80, 0}, Rgba(0x1565c0));
    AddCaption(panel, "Title", "adbreak.title", 34, {500, 56}, {0, 5, 0}, Rgba(0x203040))->bold = true;
    AddCaption(panel, "Message", "adbreak.message", 24, {500, 70}, {0, -80, 0}, Rgba(0x405060));
    return view;
}

}  // namespace ui
