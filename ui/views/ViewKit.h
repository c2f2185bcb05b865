// Small helpers for building view templates in code.
#pragma once

#include <string>

#include "engine/scene/Button.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "present/i18n/LocalizedText.h"

namespace ui::kit {

inline engine::Color Rgba(unsigned rgb, float alpha = 1) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
}

// One button of a view's row or grid: its field name, its icon, the key of
// its caption, and the member that keeps it.
struct ButtonEntry {
    const char* field;
    const char* icon;
    const char* caption;
    engine::Button** slot;
};

template <typename T = engine::Node>
T* Place(T* n, engine::Vec2 size, engine::Vec3 pos) {
    n->size = size;
    n->localPosition = pos;
    return n;
}

inline engine::Image* AddImage(engine::Node* parent, const std::string& name, const std::string& sprite,
                               engine::Vec2 size, engine::Vec3 pos, engine::Color color = engine::Color::White()) {
    auto* img = parent->CreateChild<engine::Image>(name, sprite);
    img->color = color;
    img->raycastTarget = false;
    return Place(img, size, pos);
}

inline engine::Text* AddText(engine::Node* parent, const std::string& name, const std::string& value, float fontSize,
                             engine::Vec2 size, engine::Vec3 pos, engine::Color color = engine::Color::White()) {
    auto* t = parent->CreateChild<engine::Text>(name, value);
    t->fontSize = fontSize;
    t->color = color;
    return Place(t, size, pos);
}

// A caption that follows the language.
inline engine::Text* AddCaption(engine::Node* parent, const std::string& name, const std::string& key, float fontSize,
                                engine::Vec2 size, engine::Vec3 pos, engine::Color color = engine::Color::White()) {
    auto* t = parent->CreateChild<LocalizedText>(name, key);
    t->fontSize = fontSize;
    t->color = color;
    return Place(static_cast<engine::Text*>(t), size, pos);
}

// A button with an optional icon and caption drawn over its face.
inline engine::Button* AddButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                                 engine::Vec2 size, engine::Vec3 pos, engine::Color color = engine::Color::White()) {
    auto* b = parent->CreateChild<engine::Button>(name, sprite);
    b->color = color;
    return Place(b, size, pos);
}

// The frame of a full-screen dialog: the dimming "Mask" (which also keeps
// presses off the table), the "Panel" and its "TopBar" with the title and the
// "CloseButton". Returns the panel.
engine::Node* AddDialogFrame(engine::Node* view, const std::string& titleKey);
// Puts the top bar at the top of the panel's current size, the close button at its right end.
void LayoutTopBar(engine::Node* panel);

// In landscape the menu's side bar takes one edge of the screen: the middle
// of the rest (x in the canvas, 0 at its centre) and the width a panel may
// take there, a margin left on both sides.
struct FreeArea {
    float centerX;
    float width;
};
FreeArea LandscapeFreeArea(const engine::Node& view, float margin = 16);

// The localised text of a key, or the key itself where no text exists.
std::string Caption(const std::string& key);

}  // namespace ui::kit
