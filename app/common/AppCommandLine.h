#pragma once

#include <functional>
#include <string>

#include "app/common/ArgCursor.h"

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

// The error line (when `error`) and the usage on standard error; the exit status to leave with.
int AppUsage(const AppCommandLine& line, const char* error);
