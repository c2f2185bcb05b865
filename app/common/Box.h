// A window's place and size on the desktop, in pixels.
#pragma once

namespace window_place {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

}  // namespace window_place
