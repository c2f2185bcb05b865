// What the window and the headless driver are started with.
#pragma once

#include <optional>
#include <string>
#include <utility>

// The sides a screen may have, in pixels, for --screen and the driver's
// resize: no display is larger than 8192 a side, and a frame beyond it would
// take seconds and gigabytes to draw.
inline constexpr int kMinScreenSide = 100;
inline constexpr int kMaxScreenSide = 8192;

// "WxH" with both sides within the limits above.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text);

struct AppOptions {
    std::string dataDir;     // folder of the preference store; empty: the game's own data folder
    std::string levelsFile;  // replaces the packaged level database when set
    std::string solutionsDir;  // replaces the packaged solution folder of the playback when set
    int screenWidth = 720;
    int screenHeight = 1280;
    bool screenGiven = false;  // --screen was on the command line
    bool developer = false;
    std::string servicesUrl;      // the studio's services server; stored as a setting when given
    std::string servicesKeyFile;  // file holding the game's key for the server's writes; stored as a setting
    std::string region;           // ISO country for the consent question (DE, FR, US ...); stored as a setting
};

// The game's version, as the build names it ("1.2.0").
const char* AppVersion();
