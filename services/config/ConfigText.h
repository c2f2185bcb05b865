// Reading the configuration's texts: a value is a number only when the whole
// text is one.
#pragma once

#include <cstdlib>
#include <string>

namespace services {

// The whole text is a number (blanks around it allowed).
inline bool ParseWholeNumber(const std::string& s, double& out) {
    const char* b = s.c_str();
    char* end = nullptr;
    out = std::strtod(b, &end);
    if (end == b) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

}  // namespace services
