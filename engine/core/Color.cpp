/*
 * Reads an HTML hex colour pair by pair and divides each value by 255, so "#FF0000" gives red 1
 * and alpha 1.
 */
#include "engine/core/Color.h"

namespace engine {

Color Color::FromHtml(const std::string& html) {
    auto hex = [&](size_t at) -> int {
        int v = 0;
        for (size_t i = at; i < at + 2; ++i) {
            char c = html[i];
            v *= 16;
            if (c >= '0' && c <= '9') v += c - '0';
            else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
            else return -1;
        }
        return v;
    };
    // The length is tested first, so html[0] and both digits of each pair exist below.
    if (html.size() != 7 && html.size() != 9) return White();
    if (html[0] != '#') return White();
    // Alpha keeps 255 when there is no fourth pair.
    int parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (html.size() - 1) / 2; ++i) {
        parts[i] = hex(1 + i * 2);
        if (parts[i] < 0) return White();
    }
    return {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
}

}  // namespace engine
