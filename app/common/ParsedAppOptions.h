// The one reader of the window's and the driver's shared command-line options.
#pragma once

#include <optional>
#include <string>

#include "app/common/AppCommandLine.h"
#include "app/common/AppOptions.h"

struct ParsedAppOptions {
    AppOptions options;
    std::optional<std::string> lang;  // --lang; the caller applies it when the program is ready for it
    std::optional<int> exitCode;  // set: leave now with this status (help shown or a mistake reported)
};

ParsedAppOptions ParseAppOptions(int argc, char** argv, const AppCommandLine& line);
