// Facts about the device the game runs on. The desktop and the headless
// driver fill them from the window or the command line; nothing here reads
// hardware.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Vec2.h"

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
    // Screen orientation kinds: 1 portrait, 2 portrait upside down, 3 landscape
    // left, 4 landscape right. Forcing one turns the screen: headless, the
    // width and height swap to match; a window backend may install its own way.
    static int ScreenOrientation();
    static void SetScreenOrientation(int kind);
    static void SetOrientationHandler(std::function<void(int kind)> handler);
    static void Reset();
};

}  // namespace engine
