// Finds, at run time, an installed font that can draw a language: Debian's
// DejaVu for Latin and Cyrillic, Noto Sans CJK for Chinese, Japanese and
// Korean, else whatever fontconfig knows that covers the language.
#pragma once

#include <string>

struct FontFace {
    std::string file;  // empty when no installed font covers the language
    int index = 0;     // face inside a collection (.ttc), for TTF_OpenFontIndex
    bool Found() const { return !file.empty(); }
};

class FontFinder {
public:
    // A face for texts of a supported language id ("Japanese", "Russian" ...);
    // an unknown id is treated as English.
    static FontFace FindFont(const std::string& languageId, bool bold = false);
    static std::string FontPathForLanguage(const std::string& languageId) { return FindFont(languageId).file; }
    // One face that draws every supported language at once (the languages
    // list shows all display names side by side); empty without a CJK font.
    static FontFace FindFontForAllLanguages(bool bold = false);
    // fontconfig's answer alone (the fall-back when no known file is installed);
    // not cached, it runs fc-list.
    static FontFace AskFontconfig(const std::string& languageId, bool bold = false);
    // Whether the language needs a font with Han, kana or Hangul glyphs.
    static bool NeedsCjkFont(const std::string& languageId);

    // Tests point the known paths at a folder of their own and keep fontconfig
    // out, since it knows nothing of that folder. An empty root restores the system.
    static void SetRootForTesting(const std::string& root);
    static void ClearCache();
};
