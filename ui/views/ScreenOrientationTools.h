// The orientation vocabulary: screen orientations as the platform reports
// and accepts them, device orientations as its sensor reports them, and
// their conversions to the game's layout.
#pragma once

#include "player/MyOrientation.h"

namespace ui {

namespace ScreenOrientation {
inline constexpr int Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4;
}
namespace DeviceOrientation {
inline constexpr int Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                     FaceUp = 5, FaceDown = 6;
}

class ScreenOrientationTools {
public:
    static bool IsLandscape(int screenOrientation) {
        return screenOrientation == ScreenOrientation::LandscapeLeft || screenOrientation == ScreenOrientation::LandscapeRight;
    }
    static MyOrientation ScreenOrientationToMyOrientation(int screenOrientation) {
        return IsLandscape(screenOrientation) ? MyOrientation::Landscape : MyOrientation::Portrait;
    }
    static bool IsSameLayout(int a, int b) { return IsLandscape(a) == IsLandscape(b); }
    static int DeviceOrientationToScreenOrientation(int deviceOrientation) {
        return deviceOrientation >= 1 && deviceOrientation <= 4 ? deviceOrientation : ScreenOrientation::Unknown;
    }
};

}  // namespace ui
