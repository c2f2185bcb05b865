#pragma once

#include "app/common/Box.h"

namespace window_place {

// The display: what the desktop leaves to windows, and the desktop's scale
// (1 at 96 dpi). The window manager's frame comes on top of a window's size,
// so a default window leaves room for it.
struct Display {
    Box usable;
    float scale = 1;
};

}  // namespace window_place
