/*
 * Breaks text to a pixel width, one paragraph at a time. BreakLines cuts the text at its own
 * newlines and hands each piece to BreakParagraph, which decodes it into glyphs and measures the
 * line at each allowed break until one no longer fits. Decisions use glyph indices, while byte
 * offsets cut the original text, so its UTF-8 bytes are copied unchanged. Blanks around a chosen
 * break are dropped.
 */
#include "engine/core/LineBreak.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

struct Glyph {
    size_t at = 0;  // byte offset
    size_t len = 0;
    uint32_t cp = 0;
};

std::vector<Glyph> Decode(std::string_view s) {
    std::vector<Glyph> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, cut short at the end of the text; for 0xE3, n is 3 and
        // the mask 0x7F >> 3 keeps its low four bits.
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + n > s.size()) n = s.size() - i;
        uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back({i, n, cp});
        i += n;
    }
    return out;
}

// Scripts written without spaces, where a line may break between characters.
bool BreaksAnywhere(uint32_t cp) {
    // Hangul syllables, from 0xAC00 on, fall outside these ranges, which keeps Korean words whole.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           cp >= 0x20000;
}

bool NoLineStart(uint32_t cp) {
    static constexpr std::u32string_view closing =
        U"，。、．：；！？）」』】〉》〕］｝〙〗”’・…‥ーゝゞヽヾ々〻ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ,.:;!?)]}%";
    return closing.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
}

bool NoLineEnd(uint32_t cp) {
    static constexpr std::u32string_view opening = U"（「『【〈《〔［｛〘〖“‘([{";
    return opening.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// One paragraph (no '\n'): greedy filling, breaking at the last allowed place.
void BreakParagraph(std::string_view p, int width, const TextMeasure& measure, std::string& out) {
    const std::vector<Glyph> g = Decode(p);
    size_t lineStart = 0;  // glyph index
    while (lineStart < g.size()) {
        while (lineStart < g.size() && IsSpace(g[lineStart].cp)) ++lineStart;
        if (lineStart >= g.size()) break;
        size_t lastBreak = 0;   // glyph index where the next line would start; 0: none yet
        size_t lastEnd = 0;     // glyph index just past the line's last glyph at that break
        size_t i = lineStart + 1;
        bool broke = false;
        for (; i <= g.size(); ++i) {
            const bool end = i == g.size();
            if (!end) {
                const uint32_t a = g[i - 1].cp, b = g[i].cp;
                // A run of blanks allows one break, before the next glyph, so the whole run stays
                // behind.
                const bool allowed = IsSpace(a) ? !IsSpace(b)
                                                : (BreaksAnywhere(a) || BreaksAnywhere(b)) && !IsSpace(b) &&
                                                      !NoLineStart(b) && !NoLineEnd(a);
                if (!allowed) continue;
            }
            // The line up to here, without the blanks before the break.
            size_t e = i;
            while (e > lineStart && IsSpace(g[e - 1].cp)) --e;
            const size_t from = g[lineStart].at;
            const size_t to = e == g.size() ? p.size() : g[e].at;
            // The first candidate is taken even if it is too wide, so the next line always starts
            // further on. With width 30 and four ideographs of 10 pixels, three fit, the fourth
            // makes 40, and the next line starts at glyph 3.
            if (measure(p.substr(from, to - from)) <= width || lastBreak == 0) {
                lastBreak = i;
                lastEnd = e;
                if (end) break;
                continue;
            }
            broke = true;
            break;
        }
        const size_t from = g[lineStart].at;
        const size_t to = lastEnd >= g.size() ? p.size() : g[lastEnd].at;
        // A paragraph's first line follows the newline BreakLines has just written, so it adds
        // none.
        if (!out.empty() && out.back() != '\n') out += '\n';
        out.append(p.substr(from, to - from));
        if (!broke && lastBreak >= g.size()) break;
        lineStart = lastBreak;
    }
}

}  // namespace

std::string BreakLines(std::string_view text, int width, const TextMeasure& measure) {
    std::string out;
    size_t start = 0;
    bool first = true;
    // With <= a text ending in a newline gets a last empty paragraph, which keeps that newline.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        if (!first) out += '\n';
        first = false;
        BreakParagraph(text.substr(start, nl - start), width, measure, out);
        start = nl + 1;
    }
    return out;
}

}  // namespace engine
