// Where the desktop window opens and how big it is: pure arithmetic over the
// display's usable area (the screen less the desktop's panels), so that the
// window never opens taller or wider than what the player can see.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/common/Box.h"
#include "app/common/Display.h"

namespace window_place {

// A desktop whose display is wider than tall is a tablet-class device: a
// fresh install plays in landscape there.
bool IsTabletClass(const Display& display);

// The window a fresh install opens: the table's shape (9:16 portrait, 16:9
// landscape) as large as fits nine tenths of the usable area with the frame,
// centred.
Box DefaultWindow(const Display& display, bool landscape);

// A size asked for on the command line: kept, but never larger than the
// usable area; centred.
Box AskedWindow(const Display& display, int width, int height);

// The window of the previous run, when the player's size and place are still
// usable: its size trimmed to the usable area, its place kept when the window
// stays on the display, else centred. `landscape` turns a window of the other
// shape (the orientation setting changed since).
Box RememberedWindow(const Display& display, const Box& previous, bool landscape);

// The window turned to the other orientation: width and height swap, the
// centre stays, and a window that would no longer fit shrinks to fit.
Box TurnedWindow(const Display& display, const Box& current);

// A window the player resized, kept to the shape of a fixed orientation: no
// taller than wide in landscape, no wider than tall in portrait (the
// layouts are made for their own shapes).
Box KeptToShape(const Box& box, bool landscape);

// The remembered window as stored: "x y w h full" (full: 1 in full screen).
std::string Encode(const Box& box, bool fullScreen);
// None for a text that does not hold a sensible window.
std::optional<std::pair<Box, bool>> Decode(const std::string& text);

// The desktop's scale: `--scale F` first, then SPIDER_SCALE, then the X
// resource Xft.dpi over 96; 1 when none says; kept within 0.5 to 4.
float ResolveScale(std::optional<float> option, const char* environment, std::optional<float> xftDpi);

}  // namespace window_place
