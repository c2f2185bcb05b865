/*
 * Supplies the letter shapes of the card signs as polylines in em units, and the text that names a
 * rank. The font table is put together on the first lookup from corner points and sampled arcs,
 * and is only read after that. Text from RankText can be looked up character by character with
 * GlyphFor.
 */
#include "ui/art/Glyph.h"

#include <map>

namespace art {
namespace {

using Strokes = std::vector<std::vector<P>>;

std::vector<P> ArcPts(P c, float rx, float ry, float a0, float a1, int steps = 28) {
    std::vector<P> v;
    Arc(v, c, rx, ry, a0, a1, steps);
    return v;
}

// The last point of a and the first of b become neighbours, so drawing connects them with a
// straight line: the 2 gets its diagonal this way.
std::vector<P> Join(std::vector<P> a, const std::vector<P>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Glyph Six() {
    Glyph g;
    g.strokes.push_back(ArcPts({0.31f, 0.70f}, 0.28f, 0.29f, 0, 360, 40));
    // Starts at (0.03, 0.70), the leftmost point of the bowl, so the stem grows out of it without
    // a gap.
    g.strokes.push_back(ArcPts({0.62f, 0.70f}, 0.59f, 0.66f, 180, 252, 16));
    return g;
}

Glyph Rotated(const Glyph& src) {
    Glyph g = src;
    for (auto& s : g.strokes)
        for (P& p : s) p = {g.width - p.x, 1 - p.y};
    return g;
}

std::map<char, Glyph> BuildFont() {
    std::map<char, Glyph> f;
    f['A'] = {0.66f, {{{0.0f, 1.0f}, {0.33f, 0.0f}, {0.66f, 1.0f}}, {{0.13f, 0.66f}, {0.53f, 0.66f}}}};
    f['1'] = {0.40f, {{{0.04f, 0.20f}, {0.30f, 0.0f}, {0.30f, 1.0f}}}};
    f['2'] = {0.62f, {Join(ArcPts({0.31f, 0.29f}, 0.28f, 0.28f, 190, 380, 24), {{0.02f, 1.0f}, {0.62f, 1.0f}})}};
    f['3'] = {0.62f,
              {ArcPts({0.30f, 0.255f}, 0.25f, 0.245f, 200, 450, 24), ArcPts({0.30f, 0.73f}, 0.30f, 0.27f, 270, 520, 26)}};
    f['4'] = {0.64f, {{{0.48f, 1.0f}, {0.48f, 0.0f}, {0.0f, 0.68f}, {0.64f, 0.68f}}}};
    f['5'] = {0.62f,
              {Join({{0.58f, 0.0f}, {0.10f, 0.0f}, {0.06f, 0.47f}},
                    ArcPts({0.32f, 0.69f}, 0.29f, 0.30f, 220, 505, 28))}};
    f['6'] = Six();
    f['7'] = {0.62f, {{{0.0f, 0.0f}, {0.62f, 0.0f}, {0.22f, 1.0f}}}};
    f['8'] = {0.62f, {ArcPts({0.31f, 0.25f}, 0.235f, 0.235f, 0, 360, 36), ArcPts({0.31f, 0.72f}, 0.29f, 0.27f, 0, 360, 40)}};
    f['9'] = Rotated(Six());
    f['0'] = {0.62f, {ArcPts({0.31f, 0.5f}, 0.30f, 0.49f, 0, 360, 44)}};
    f['J'] = {0.58f, {Join({{0.22f, 0.0f}, {0.56f, 0.0f}, {0.56f, 0.68f}}, ArcPts({0.29f, 0.69f}, 0.27f, 0.30f, 0, 165, 20))}};
    f['Q'] = {0.70f, {ArcPts({0.35f, 0.48f}, 0.33f, 0.47f, 0, 360, 44), {{0.40f, 0.70f}, {0.70f, 1.02f}}}};
    f['K'] = {0.62f, {{{0.03f, 0.0f}, {0.03f, 1.0f}}, {{0.62f, 0.0f}, {0.06f, 0.62f}}, {{0.25f, 0.43f}, {0.64f, 1.0f}}}};
    return f;
}

}  // namespace

// An unknown character gets the 0 glyph; the reference stays valid because the table is a static
// that is never changed.
const Glyph& GlyphFor(char c) {
    static const std::map<char, Glyph> font = BuildFont();
    auto it = font.find(c);
    return it != font.end() ? it->second : font.at('0');
}

std::string RankText(int rank) {
    switch (rank) {
        case 1: return "A";
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        default: return std::to_string(rank);
    }
}

}  // namespace art
