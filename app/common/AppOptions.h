// What the window and the headless driver are started with, and the one
// reader of their shared command-line options.
#pragma once

#include <functional>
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

// The option values still to read, for a program's own options.
class ArgCursor {
public:
    ArgCursor(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool Done() const { return i_ >= argc_; }
    const char* Next() { return i_ < argc_ ? argv_[i_++] : nullptr; }

private:
    int argc_;
    char** argv_;
    int i_ = 1;
};

// How one program reads its command line. The two programs grew their own
// wording of the same mistakes; the scripts that call them rely on it.
struct AppCommandLine {
    const char* program = "";  // prefix of the error line
    const char* usage = "";    // printed after the error, or alone for --help
    bool solutions = true;     // offers --solutions
    // A missing value reads "OPTION needs a value" instead of naming what it needs.
    bool plainMissingValue = false;
    // The program's own options: returns false for an option it does not
    // know either; sets `error` for a bad value.
    std::function<bool(const std::string& option, ArgCursor& args, std::string& error)> extra;
};

struct ParsedAppOptions {
    AppOptions options;
    std::optional<std::string> lang;  // --lang; the caller applies it when the program is ready for it
    std::optional<int> exitCode;  // set: leave now with this status (help shown or a mistake reported)
};

ParsedAppOptions ParseAppOptions(int argc, char** argv, const AppCommandLine& line);
// The game's version, as the build names it ("1.2.0").
const char* AppVersion();
// The error line (when `error`) and the usage on standard error; the exit status to leave with.
int AppUsage(const AppCommandLine& line, const char* error);
