// Facts about the device the game runs on. The desktop and the headless
// driver fill them from the window or the command line; nothing here reads
// hardware.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

struct SafeArea {
    float left = 0, right = 0, top = 0, bottom = 0;  // insets in pixels
};

class Device {
public:
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
    static bool IsLandscapeShape() { return ScreenWidth() > ScreenHeight(); }
    static float Dpi();
    static void SetDpi(float dpi);
    // Tablet-class device; the desktop is not a tablet.
    static bool IsTablet();
    static void SetTablet(bool tablet);
    static SafeArea GetSafeArea();
    static void SetSafeArea(SafeArea area);
    // Desktop editor of the developers (solution playback is allowed there).
    static bool IsDeveloperEditor();
    static void SetDeveloperEditor(bool on);
    static void Reset();
};

}  // namespace engine
