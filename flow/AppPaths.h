// Where the packaged files live: an "assets" folder next to the executable.
#pragma once

#include <string>

class AppPaths {
public:
    static std::string ExecutableDir();
    static std::string AssetsDir();
    static void SetAssetsDir(std::string dir);  // tests and tools
};
