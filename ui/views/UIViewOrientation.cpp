/*
 * Switches between two bodies on the isLandscape flag; field lookups try the current body first,
 * then the view's own field map.
 */
#include "ui/views/UIViewOrientation.h"

namespace ui {

void UIViewOrientation::Layout() {
    if (portraitGameObj) portraitGameObj->SetActive(!isLandscape);
    if (landscapeGameObj) landscapeGameObj->SetActive(isLandscape);
}

engine::Node* UIViewOrientation::FindField(const std::string& field) const {
    if (UIViewBody* body = CurrentBody())
        if (engine::Node* n = body->Field(field)) return n;
    return Field(field);
}

}  // namespace ui
