/*
 * Holds the shapes of the card signs: characters as polylines in em units, suits as distances in a
 * unit square. StrokeText looks up the glyphs of a text once, in its constructor, and keeps their
 * strokes scaled to pixels, so Distance only has to measure. DrawSuit converts between pixels and
 * the unit square at each pixel instead. Both end in distances in pixels, negative inside, as
 * Raster's Fill expects.
 */
#include "ui/art/Glyphs.h"

#include <map>

namespace art {
namespace {

using Strokes = std::vector<std::vector<P>>;

// Angles run clockwise on screen because y points down: 0 is right, 90 bottom, 180 left, 270 top.
// An end above 360 carries the arc on past the right side, as in the 2, which goes from 190 over
// the top to 380, that is 20.
std::vector<P> ArcPts(P c, float rx, float ry, float a0, float a1, int steps = 28) {
    std::vector<P> v;
    Arc(v, c, rx, ry, a0, a1, steps);
    return v;
}

std::vector<P> Join(std::vector<P> a, const std::vector<P>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Glyph Six() {
    Glyph g;
    g.strokes.push_back(ArcPts({0.31f, 0.70f}, 0.28f, 0.29f, 0, 360, 40));
    g.strokes.push_back(ArcPts({0.62f, 0.70f}, 0.59f, 0.66f, 180, 252, 16));
    return g;
}

// Half a turn about the middle of the glyph box, which makes the 9 out of the 6: at width 0.62 the
// point (0.03, 0.70) goes to (0.59, 0.30).
Glyph Rotated(const Glyph& src) {
    Glyph g = src;
    for (auto& s : g.strokes)
        for (P& p : s) p = {g.width - p.x, 1 - p.y};
    return g;
}

std::map<char, Glyph> BuildFont() {
    std::map<char, Glyph> f;
    f['A'] = {0.66f, {{{0.0f, 1.0f}, {0.33f, 0.0f}, {0.66f, 1.0f}}, {{0.13f, 0.66f}, {0.53f, 0.66f}}}};
    // Needed for the 10, which RankText spells with two characters.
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

StrokeText::StrokeText(const std::string& text, float bx0, float by0, float bx1, float by1, float weight) {
    const float gap = 0.10f;
    float total = 0;
    for (size_t i = 0; i < text.size(); ++i) total += GlyphFor(text[i]).width + (i ? gap : 0);
    float boxH = by1 - by0, boxW = bx1 - bx0;
    half_ = weight * boxH * 0.5f;
    // The strokes' round ends stick out by half a stroke; keep them in the box.
    float sy = boxH - 2 * half_;
    // One em is sy high and at most as wide, so a text is narrowed but never stretched. With
    // weight 0.17 and a box 80 wide and 100 high, half_ is 8.5 and sy 83; "10" measures 0.40 +
    // 0.10 + 0.62 = 1.12 em, so sx is 63 / 1.12 = 56.25.
    float sx = std::min(sy, (boxW - 2 * half_) / total);
    float left = bx0 + (boxW - total * sx) * 0.5f, top = by0 + half_;
    float pen = 0;
    for (char c : text) {
        const Glyph& g = GlyphFor(c);
        for (const auto& s : g.strokes) {
            std::vector<P> line;
            for (P p : s) line.push_back({left + (pen + p.x) * sx, top + p.y * sy});
            lines_.push_back(std::move(line));
        }
        pen += g.width + gap;
    }
    // Fill visits only pixels within these bounds, and the soft edge reaches half a pixel past the
    // outline, so the box is widened by one.
    x0 = bx0 - 1;
    y0 = by0 - 1;
    x1 = bx1 + 1;
    y1 = by1 + 1;
}

// Distance to the nearest centre line minus half the stroke, which gives round ends and joints. An
// empty text stays near 1e9 and paints nothing.
float StrokeText::Distance(P p) const {
    float d = 1e9f;
    for (const auto& l : lines_) d = std::min(d, SdPolyline(p, l));
    return d - half_;
}

float SdSuit(int color, P u) {
    auto stem = [&] {
        static const std::vector<P> s = {{0.5f, 0.55f}, {0.64f, 0.97f}, {0.36f, 0.97f}};
        return SdPolygon(u, s);
    };
    switch (color) {
        case 2: {  // heart
            static const std::vector<P> body = {{0.06f, 0.42f}, {0.5f, 0.30f}, {0.94f, 0.42f}, {0.5f, 0.93f}};
            float d = std::min(SdCircle(u, {0.285f, 0.33f}, 0.235f), SdCircle(u, {0.715f, 0.33f}, 0.235f));
            return std::min(d, SdPolygon(u, body));
        }
        case 4: {  // diamond, sides bowed slightly inwards
            float d = 1e9f;
            std::vector<P> v;
            for (int i = 0; i < 4; ++i) {
                P a[4] = {{0.5f, 0.02f}, {0.88f, 0.5f}, {0.5f, 0.98f}, {0.12f, 0.5f}};
                P s = a[i], e = a[(i + 1) % 4];
                for (int k = 0; k < 8; ++k) {
                    float t = k / 8.f;
                    P m = s + (e - s) * t;
                    P toC = P{0.5f, 0.5f} - m;
                    // The sine is 0 at the corners, which stay put, and 1 at mid-side, where a
                    // point moves 6% of its way to the centre: (0.69, 0.26) becomes about (0.679,
                    // 0.274).
                    float bow = 0.06f * std::sin(t * 3.14159265f);
                    v.push_back(m + toC * bow);
                }
            }
            d = SdPolygon(u, v);
            return d;
        }
        case 3: {  // club
            float d = std::min({SdCircle(u, {0.5f, 0.27f}, 0.205f), SdCircle(u, {0.265f, 0.58f}, 0.205f),
                                SdCircle(u, {0.735f, 0.58f}, 0.205f), SdCircle(u, {0.5f, 0.52f}, 0.13f)});
            return std::min(d, stem());
        }
        default: {  // spade
            static const std::vector<P> body = {{0.06f, 0.55f}, {0.5f, 0.03f}, {0.94f, 0.55f}, {0.5f, 0.66f}};
            float d = std::min(SdCircle(u, {0.285f, 0.60f}, 0.225f), SdCircle(u, {0.715f, 0.60f}, 0.225f));
            return std::min({d, SdPolygon(u, body), stem()});
        }
    }
}

void DrawSuit(Raster& r, int color, float x, float y, float side, Rgba top, Rgba bottom) {
    r.Fill([&](P p) { return SdSuit(color, {(p.x - x) / side, (p.y - y) / side}) * side; },
           [&](P p) { return Mix(top, bottom, Clamp01((p.y - y) / side)); }, x - 1, y - 1, x + side + 1, y + side + 1);
}

}  // namespace art
