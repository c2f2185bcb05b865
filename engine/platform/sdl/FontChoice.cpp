// The font files for a text, chosen without SDL: the driver picks fonts
// before (and without) loading its drawing module.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/platform/sdl/SdlRenderer.h"

namespace engine::sdl {

// Decodes the UTF-8 by lead byte and stops at the first code point in a wanted range. Bytes E4 B8
// AD give 0x4E2D, which matches. A sequence cut off by the end is read as a shorter one or a
// single byte, so no read passes the end.
bool ContainsCjk(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int n = 1;
        if (c >= 0xF0 && i + 3 < s.size()) {
            cp = ((c & 7u) << 18) | ((s[i + 1] & 63u) << 12) | ((s[i + 2] & 63u) << 6) | (s[i + 3] & 63u);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            cp = ((c & 15u) << 12) | ((s[i + 1] & 63u) << 6) | (s[i + 2] & 63u);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            n = 2;
            // Two bytes reach 0x7FF at most, below every range tested, so the value is not worked
            // out.
            cp = 0;
        }
        // Kana and ideographs, Hangul syllables, compatibility ideographs, full-width forms, then
        // the supplementary ideographs; emoji such as 0x1F600 stay below the last bound.
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000)
            return true;
        i += n;
    }
    return false;
}

namespace {

// The order of the paths is the preference. With the error code, a path that cannot be checked
// counts as missing instead of throwing.
std::string FirstExisting(std::initializer_list<const char*> paths) {
    std::error_code ec;
    for (const char* p : paths)
        if (std::filesystem::exists(p, ec)) return p;
    return {};
}

}  // namespace

SdlRenderer::FontChoice DefaultFont(const std::string& text, bool bold) {
    if (ContainsCjk(text)) {
        // Static, so the disk is searched once per process, and only when such a text first comes.
        static const std::string cjk = FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                                       "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                                                       "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc"});
        static const std::string cjkBold = FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                                           "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"});
        // Without a bold file the regular one serves; without either, the Latin fonts below are
        // used.
        const std::string& p = bold && !cjkBold.empty() ? cjkBold : cjk;
        if (!p.empty()) return {p, 0};
    }
    static const std::string sans = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                    "/usr/share/fonts/TTF/DejaVuSans.ttf"});
    static const std::string sansBold = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
    // The file may be empty when no font is found; SdlRenderer then opens none and makes no
    // picture of the text.
    return {bold && !sansBold.empty() ? sansBold : sans, 0};
}

}  // namespace engine::sdl
