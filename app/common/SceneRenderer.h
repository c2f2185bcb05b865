// Drawing the game: the window and the headless driver both draw the canvas
// through one SDL renderer set up here (our artwork, fonts for the language),
// and both treat a change of the screen's size the same way.
#pragma once

#include <memory>
#include <string>

#include "app/common/AppHost.h"
#include "app/common/WarmSprites.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace scene_render {

// Enters the artwork in the resource registry's sprite sheets (idempotent).
void RegisterArt();
// Sprites and the font picker.
void Configure(engine::sdl::SdlRenderer& renderer);
std::unique_ptr<engine::sdl::SdlRenderer> CreateOffscreen(int width, int height, std::string* error = nullptr);

// Paints the artwork of the screens ahead of their first opening, at the
// scene's current size and orientation, on the background threads of
// `Warmup()`, dropping what an earlier call asked for and is not painted yet.
// Call after the start-up's first frame and after every change of size; the
// headless driver does not (its frames stay on one thread).
void WarmScreens(AppHost& host);
// The sprites every renderer configured here draws from.
WarmSprites& Warmup();

// The application's icon, n x n pixels, drawn from the game's artwork (a
// card back and an ace of spades on the felt); false when it cannot be drawn.
bool PaintAppIcon(int n, engine::Bitmap& out);

// The screen took a new size (the window was resized): the host lays out
// again, and a screen wider than tall is a device turned to landscape.
void OnScreenResized(AppHost& host, int width, int height);

}  // namespace scene_render
