// Remote configuration of the services. With no remote source the packaged
// defaults answer.
#pragma once

#include <string>

class AdConfig {
public:
    static std::string GetRemoteString(const std::string& key, const std::string& defaultValue);
    // The remote value converted to an integer; the default when absent or not a number.
    static int GetRemoteInt(const std::string& key, int defaultValue);
    static void SetRemoteValue(const std::string& key, const std::string& value);  // tests and tools
    static void Clear();
};
