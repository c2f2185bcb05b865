// Screen orientations as the platform reports and accepts them (the numbers
// are the platform's own, stored and passed as plain integers), with the
// conversions every layer uses. The player's orientation setting is
// player/MyOrientation.h; a sensor's extra readings (face up, face down) are
// not screen orientations and convert to Unknown.
#pragma once

namespace engine {

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

constexpr int ToKind(ScreenOrientation orientation) { return static_cast<int>(orientation); }
constexpr ScreenOrientation ScreenOrientationFromKind(int kind) {
    return kind >= ToKind(ScreenOrientation::Portrait) && kind <= ToKind(ScreenOrientation::LandscapeRight)
               ? static_cast<ScreenOrientation>(kind)
               : ScreenOrientation::Unknown;
}
constexpr bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}
constexpr bool IsPortrait(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
}
constexpr bool IsLandscapeKind(int kind) { return IsLandscape(ScreenOrientationFromKind(kind)); }

static_assert(ScreenOrientationFromKind(5) == ScreenOrientation::Unknown && IsLandscapeKind(3) && IsLandscapeKind(4) &&
              !IsLandscapeKind(1) && !IsLandscapeKind(2) && !IsLandscapeKind(0));

}  // namespace engine
