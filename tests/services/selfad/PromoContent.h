// Small fixtures for the self-promotion tests: a whole picture, and a
// campaign description naming pictures of the server's content.
#pragma once

#include <string>

namespace testing_support {

// A whole 1x1 PNG.
inline std::string TinyPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00, 0x00, 0xb5, 0x1c, 0x0c, 0x02, 0x00,
        0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0x00, 0x00, 0x00, 0x06, 0x00,
        0x02, 0x30, 0x81, 0xd0, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// One campaign per id, each with a portrait and a landscape picture named
// after it (ID-p.png, ID-l.png) and an icon (ID-i.png).
inline std::string Campaigns(std::initializer_list<const char*> ids) {
    std::string icons, apps;
    for (const char* id : ids) {
        const std::string s(id);
        if (!icons.empty()) icons += ",", apps += ",";
        icons += "\"" + s + "-i.png,1," + s + "\"";
        apps += "{\"id\":\"" + s + "\",\"title\":\"Game " + s + "\",\"url\":\"https://example.org/" + s +
                "\",\"portrait_pic\":[\"" + s + "-p.png\"],\"lanscape_pic\":[\"" + s + "-l.png,2\"]}";
    }
    return "{\"show\":\"1\",\"icon\":[" + icons + "],\"app\":[" + apps + "]}";
}

}  // namespace testing_support
