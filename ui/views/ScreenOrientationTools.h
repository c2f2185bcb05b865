// The screens' orientation helpers over engine/platform/ScreenOrientation.h:
// device readings and screen orientations to the game's layout.
#pragma once

#include "player/MyOrientation.h"
#include "engine/platform/ScreenOrientation.h"

namespace ui {


class ScreenOrientationTools {
public:
    static bool IsLandscape(int screenOrientation) {
        return engine::IsLandscapeKind(screenOrientation);
    }
    static MyOrientation ScreenOrientationToMyOrientation(int screenOrientation) {
        return IsLandscape(screenOrientation) ? MyOrientation::Landscape : MyOrientation::Portrait;
    }
    static bool IsSameLayout(int a, int b) { return IsLandscape(a) == IsLandscape(b); }
    static int DeviceOrientationToScreenOrientation(int deviceOrientation) {
        return engine::ToKind(engine::ScreenOrientationFromKind(deviceOrientation));
    }
};

}  // namespace ui
