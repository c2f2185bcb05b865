/*
 * Turns a display's usable area and a wanted, remembered or current window into a box to open. The
 * functions share no state; each takes a box by value or const reference and returns a new one.
 * Size is settled before position, because both centring and moving onto the usable area depend on
 * the final width and height. The remaining functions store and reread a window as text, age a
 * cached finding and choose the desktop scale.
 */
#include "app/common/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace window_place {
namespace {

// Room for a window manager's frame: borders and a title bar, at scale 1.
constexpr int kFrameWidth = 16, kFrameHeight = 48;
constexpr float kShare = 0.9f;  // of the usable area a default window takes
constexpr int kMinSide = 100;   // the game's smallest screen side

// The largest box of w:h within availW x availH.
Box FitAspect(int w, int h, int availW, int availH) {
    availW = std::max(1, availW);
    availH = std::max(1, availH);
    Box b;
    // Compares availW/w with availH/h by cross-multiplying, in 64 bits so the products cannot
    // overflow. For 16:9 in 1000x900, 9000 <= 14400, so width limits and the height is 9000 / 16 =
    // 562.
    if (static_cast<long long>(availW) * h <= static_cast<long long>(availH) * w) {
        b.w = availW;
        b.h = std::max(1, static_cast<int>(static_cast<long long>(availW) * h / w));
    } else {
        b.h = availH;
        b.w = std::max(1, static_cast<int>(static_cast<long long>(availH) * w / h));
    }
    return b;
}

Box Centred(const Box& usable, Box b) {
    b.x = usable.x + (usable.w - b.w) / 2;
    b.y = usable.y + (usable.h - b.h) / 2;
    return b;
}

// Moves the box onto the usable area (its size already fits).
Box Inside(const Box& usable, Box b) {
    // The max with 0 keeps the upper bound from dropping below the lower one, which std::clamp
    // does not allow.
    b.x = std::clamp(b.x, usable.x, usable.x + std::max(0, usable.w - b.w));
    b.y = std::clamp(b.y, usable.y, usable.y + std::max(0, usable.h - b.h));
    return b;
}

// Shrinks the box, keeping its shape, until it fits the usable area.
Box Fit(const Box& usable, Box b) {
    if (b.w <= usable.w && b.h <= usable.h) return b;
    Box f = FitAspect(b.w, b.h, usable.w, usable.h);
    // Half the lost width and height goes to each side, so the box shrinks about its own centre.
    f.x = b.x + (b.w - f.w) / 2;
    f.y = b.y + (b.h - f.h) / 2;
    return f;
}

}  // namespace

bool IsTabletClass(const Display& display) { return display.usable.w > display.usable.h; }

Box DefaultWindow(const Display& display, bool landscape) {
    const float s = std::max(0.5f, display.scale);
    // At scale 1, a usable 1920x1040 leaves 1713x892 here, and the portrait window becomes
    // 501x892.
    int availW = static_cast<int>((display.usable.w - kFrameWidth * s) * kShare);
    int availH = static_cast<int>((display.usable.h - kFrameHeight * s) * kShare);
    return Centred(display.usable, landscape ? FitAspect(16, 9, availW, availH) : FitAspect(9, 16, availW, availH));
}

Box AskedWindow(const Display& display, int width, int height) {
    // Each side is limited separately, so an oversized request can lose its proportions.
    Box b{0, 0, std::clamp(width, 1, std::max(1, display.usable.w)), std::clamp(height, 1, std::max(1, display.usable.h))};
    return Centred(display.usable, b);
}

Box RememberedWindow(const Display& display, const Box& previous, bool landscape) {
    Box b = previous;
    b.w = std::max(kMinSide, b.w);
    b.h = std::max(kMinSide, b.h);
    // A square suits both orientations and is left alone. Otherwise 600x900 at (100, 50) turns
    // about its centre (400, 500) into 900x600 at (-50, 200), and Inside then corrects the place.
    if (landscape != (b.w > b.h) && b.w != b.h) {
        const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        std::swap(b.w, b.h);
        b.x = cx - b.w / 2;
        b.y = cy - b.h / 2;
    }
    return Inside(display.usable, Fit(display.usable, b));
}

Box TurnedWindow(const Display& display, const Box& current) {
    Box b = current;
    const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    std::swap(b.w, b.h);
    b.x = cx - b.w / 2;
    b.y = cy - b.h / 2;
    if (b.w > display.usable.w || b.h > display.usable.h) {
        // Too big the other way round: as big as a fresh window of that shape.
        Box d = DefaultWindow(display, b.w > b.h);
        // DefaultWindow centres on the display; this puts the smaller window back on the old
        // window's centre.
        d.x = cx - d.w / 2;
        d.y = cy - d.h / 2;
        b = d;
    }
    return Inside(display.usable, b);
}

Box KeptToShape(const Box& box, bool landscape) {
    Box b = box;
    if (landscape) b.h = std::min(b.h, b.w);
    else b.w = std::min(b.w, b.h);
    return b;
}

std::string Encode(const Box& box, bool fullScreen) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d", box.x, box.y, box.w, box.h, fullScreen ? 1 : 0);
    return text;
}

std::optional<std::pair<Box, bool>> Decode(const std::string& text) {
    Box b;
    int full = 0;
    char rest = 0;
    // The final %c catches trailing text: a sixth conversion makes the count differ from 5. The
    // space before it lets trailing blanks pass.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %c", &b.x, &b.y, &b.w, &b.h, &full, &rest) != 5) return std::nullopt;
    if (b.w < kMinSide || b.h < kMinSide || b.w > 20000 || b.h > 20000 || (full != 0 && full != 1)) return std::nullopt;
    if (std::abs(b.x) > 100000 || std::abs(b.y) > 100000) return std::nullopt;
    return std::make_pair(b, full == 1);
}

bool SoftwareGlStillKnown(long long foundAt, long long now) {
    constexpr long long kWeek = 7LL * 24 * 3600;
    // Zero, negative and future times are refused, and an age of exactly 604800 seconds has
    // already expired.
    return foundAt > 0 && foundAt <= now && now - foundAt < kWeek;
}

float ResolveScale(std::optional<float> option, const char* environment, std::optional<float> xftDpi) {
    auto sane = [](float v) { return std::isfinite(v) && v > 0; };
    float s = 1;
    // An unusable value falls through to the next source instead of ending the search. A dpi of
    // 144 gives 1.5.
    if (option && sane(*option)) {
        s = *option;
    } else if (float v = 0; environment && *environment && std::sscanf(environment, "%f", &v) == 1 && sane(v)) {
        s = v;
    } else if (xftDpi && sane(*xftDpi)) {
        s = *xftDpi / 96.0f;
    }
    return std::clamp(s, 0.5f, 4.0f);
}

}  // namespace window_place
