// What drawing the game needs besides a renderer, none of it on SDL: our
// artwork in the resource registry, the sprites with the downloaded
// pictures, the font for a text, and a change of the screen's size. The
// headless driver sets these up without loading its drawing module.
#pragma once

#include "app/common/AppHost.h"
#include "app/common/PictureSprites.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace scene_render {

// Enters the artwork in the resource registry's sprite sheets (idempotent).
void RegisterArt();

// Our artwork and the downloaded pictures, read with `readPng`. One set for
// the process (the decoded pictures are kept): the first call's reader is
// the one used.
const PictureSprites& Sprites(PictureSprites::PngReader readPng);

// The font for a text: the one for the game's language, the one for all
// languages where a text mixes in Chinese, Japanese or Korean, else the
// machine's default.
engine::sdl::SdlRenderer::FontPicker GameFontPicker();

// The screen took a new size (the window was resized): the host lays out
// again, and a screen wider than tall is a device turned to landscape.
void OnScreenResized(AppHost& host, int width, int height);

}  // namespace scene_render
