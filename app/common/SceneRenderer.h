// Drawing the game: the window and the headless tools draw the canvas
// through one SDL renderer set up here (our artwork, fonts for the language),
// and all treat a change of the screen's size the same way (SceneArt.h).
#pragma once

#include <memory>
#include <string>

#include "app/common/SceneArt.h"
#include "app/common/WarmSprites.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/Image.h"

namespace scene_render {

// Sprites and the font picker.
void Configure(engine::sdl::SdlRenderer& renderer);
std::unique_ptr<engine::sdl::SdlRenderer> CreateOffscreen(int width, int height, std::string* error = nullptr);

// Paints the artwork of the screens ahead of their first opening, at the
// scene's current size and orientation, on the background threads of
// `Warmup()`, dropping what an earlier call asked for and is not painted yet.
// Call after the start-up's first frame and after every change of size; the
// headless driver does not (its frames stay on one thread).
void WarmScreens(AppHost& host);
// Lists the screens' texts anew, as WarmScreens does, leaving their artwork
// alone: after a change of language, and when developer mode turns on or off
// (the developer panel's texts are made ahead only while it is on).
void ListScreenTexts(AppHost& host);
// What WarmNextTheme last asked for: the screen's size and the theme on.
struct ThemeWarmth {
    int width = 0, height = 0, theme = -1;
};
// Paints ahead, on the same threads, the table as it would look under the
// theme most likely put on next (its felt, card back and court figures),
// once the table shows its cards and when the size or the theme on differs
// from `last` (then updated). WarmScreens drops what this asked for: call
// this after it, with `last` cleared.
void WarmNextTheme(AppHost& host, ThemeWarmth& last);
// The sprites every renderer configured here draws from.
WarmSprites& Warmup();

// The texts of the screens, listed by the last WarmScreens, made into a
// renderer's text cache ahead of their first opening. The font library is
// not thread-safe, so they are made on the frame thread, a short slice at a
// time while nothing else is due. Makes texts for about `budgetMicros` (at
// least one); true while some are left.
bool MakeTextsAhead(engine::sdl::SdlRenderer& renderer, long long budgetMicros);
bool TextsAheadLeft();

// An image of one of the game's sprites under `parent`, taken from the sheet
// its name belongs to (ui_ and icon_: the interface; table_bg_: the themes'
// tables; the rest: the cards), for pictures composed from the artwork.
engine::Image* AddSprite(engine::Node* parent, const std::string& sprite, float x, float y, float w, float h,
                         float degrees = 0, engine::Color color = {1, 1, 1, 1});

// The application's icon, n x n pixels, drawn from the game's artwork (a
// card back and an ace of spades on the felt); false when it cannot be drawn.
bool PaintAppIcon(int n, engine::Bitmap& out);

}  // namespace scene_render
