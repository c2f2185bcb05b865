// The artwork a screen draws, found before it first opens: the screen is
// built apart from the scene from its template, set up and laid out on a
// canvas of the live one's size, never shown, then dropped. A warm-up paints
// these pictures ahead of need.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Canvas.h"

namespace ui {

// One picture of a screen: its sprite, its size in screen pixels along its
// own axes and its turn (degrees, clockwise on screen).
struct ScreenPicture {
    std::string sprite;
    float width = 0, height = 0;
    float angle = 0;
    bool fill = false;  // fills the screen whatever its rectangle
};

// The screens whose first opening paints artwork worth painting ahead.
const std::vector<std::string>& RehearsedScreens();

// The pictures of the screen of that class laid out on a canvas like `like`;
// empty when there is no such screen.
std::vector<ScreenPicture> RehearseScreen(const std::string& className, const engine::Canvas& like, bool landscape);

// What the live table `live` would draw anew once the theme a player most
// likely puts on next is applied: its felt filling the screen (`fill` set,
// at the screen's size), and for the cards shown its back and, in its face
// style, the court cards' figures, at the sizes the table draws them now.
// Empty when no other theme is available. Touches nothing.
std::vector<ScreenPicture> NextThemePictures(const engine::Canvas& live);

}  // namespace ui
