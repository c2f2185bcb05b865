#include "ui/art/ArtSprites.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include <cmath>

#include "engine/resources/Resources.h"
#include "ui/art/FeltColors.h"
#include "ui/art/Glyph.h"
#include "ui/art/StrokeText.h"
#include "ui/art/SuitSign.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265f;
const char* const kCardSheet = "Texture/Card";
const char* const kUiSheet = "Texture/UI";
const char* const kThemeSheet = "Texture/Theme";
const char* const kThumbnailSheet = "Texture/theme_thumbnail";

// Pixels per design unit along the width.
float Unit(const Raster& r, float designW) { return r.W() / designW; }

P Centre(const Raster& r) { return {r.W() * 0.5f, r.H() * 0.5f}; }
P Half(const Raster& r, float inset) { return {r.W() * 0.5f - inset, r.H() * 0.5f - inset}; }

float CardRadius(const Raster& r) { return std::max(2.f, r.W() * 0.085f); }

// The white card every face is drawn on: a faint paper gradient and a thin grey rim.
void PaintFront(Raster& r) {
    P c = Centre(r), h = Half(r, 0.25f);
    float rad = CardRadius(r);
    float bw = std::max(1.f, r.W() * 0.011f);
    r.Fill([&](P p) { return SdRoundBox(p, c, h, rad); },
           [&](P p) { return Mix(Hex(0xFFFFFF), Hex(0xF1EFE8), p.y / r.H()); });
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, h, rad) + bw * 0.5f) - bw * 0.5f; },
           [](P) { return Hex(0x8E96A3, 0.95f); });
}

struct BackStyle {
    std::uint32_t base, light, accent;
    int pattern;
};
BackStyle BackFor(int n) {
    static const BackStyle styles[] = {
        {0x1B4C9C, 0x3C78CF, 0xF3E3B0, 0},  // blue lattice
        {0x9C1B2B, 0xC8394A, 0xF6DFA8, 1},  // red diamonds
        {0x175E3F, 0x2E8A5E, 0xEED9A0, 2},  // green dots
        {0x4A2A7A, 0x7550B0, 0xF1D9A6, 3},  // purple rings
    };
    return styles[(std::max(n, 1) - 1) % 4];
}

void PaintBack(Raster& r, int n) {
    BackStyle s = BackFor(n);
    P c = Centre(r), h = Half(r, 0.25f);
    float rad = CardRadius(r);
    float u = Unit(r, 90);
    float m = std::max(2.f, 4.5f * u);
    // White rim, then the coloured field inside it.
    r.Fill([&](P p) { return SdRoundBox(p, c, h, rad); }, [](P) { return Hex(0xFBFAF6); });
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, h, rad) + 0.5f) - 0.5f; }, [](P) { return Hex(0x8E96A3, 0.9f); });
    P hi = {h.x - m, h.y - m};
    float ri = std::max(1.5f, rad - m * 0.6f);
    Rgba base = Hex(s.base), light = Hex(s.light), accent = Hex(s.accent);
    float cell = 11 * u;
    r.Fill([&](P p) { return SdRoundBox(p, c, hi, ri); },
           [&](P p) {
               float dx = p.x - c.x, dy = p.y - c.y;
               float v = 0;
               switch (s.pattern) {
                   case 0: {  // crossing diagonals make a lattice of diamonds
                       float a = std::fabs(std::fmod(std::fabs(dx + dy) / cell, 1.f) - 0.5f);
                       float b = std::fabs(std::fmod(std::fabs(dx - dy) / cell, 1.f) - 0.5f);
                       v = 1 - Smooth(0.06f, 0.14f, std::min(a, b));
                       break;
                   }
                   case 1: {  // nested diamonds around the centre
                       float d = (std::fabs(dx) + std::fabs(dy) * 0.72f) / (cell * 0.9f);
                       float f = std::fabs(std::fmod(d, 1.f) - 0.5f);
                       v = 1 - Smooth(0.12f, 0.22f, f);
                       break;
                   }
                   case 2: {  // a grid of dots, every other row shifted
                       float gy = std::floor(dy / cell + 0.5f);
                       float ox = std::fmod(std::fabs(gy), 2.f) * 0.5f;
                       float fx = dx / cell + ox, fy = dy / cell;
                       float qx = fx - std::floor(fx + 0.5f), qy = fy - std::floor(fy + 0.5f);
                       v = 1 - Smooth(0.16f, 0.24f, std::sqrt(qx * qx + qy * qy));
                       break;
                   }
                   default: {  // overlapping rings
                       float fx = dx / cell, fy = dy / cell;
                       float qx = fx - std::floor(fx + 0.5f), qy = fy - std::floor(fy + 0.5f);
                       float ring = std::fabs(std::sqrt(qx * qx + qy * qy) - 0.42f);
                       float qx2 = fx + 0.5f - std::floor(fx + 1.f), qy2 = fy + 0.5f - std::floor(fy + 1.f);
                       float ring2 = std::fabs(std::sqrt(qx2 * qx2 + qy2 * qy2) - 0.42f);
                       v = 1 - Smooth(0.04f, 0.1f, std::min(ring, ring2));
                       break;
                   }
               }
               float shade = 1 - 0.18f * (p.y / r.H());
               Rgba ink = Mix(base, light, v * 0.75f);
               return Rgba{ink.r * shade, ink.g * shade, ink.b * shade, 1};
           });
    // A thin gold line inside the field and a medallion in the middle.
    float lw = std::max(0.8f, 1.1f * u);
    P hl = {hi.x - 3 * u, hi.y - 3 * u};
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, hl, std::max(1.f, ri - 2 * u))) - lw * 0.5f; },
           [&](P) { return Scale(accent, 0.85f); });
    float mr = 15 * u;
    r.Fill([&](P p) { return SdCircle(p, c, mr); }, [&](P p) { return Mix(light, base, Clamp01((p.y - c.y + mr) / (2 * mr))); });
    r.Fill([&](P p) { return std::fabs(SdCircle(p, c, mr)) - lw; }, [&](P) { return accent; });
    float side = mr * 1.15f;
    int suit = (n - 1) % 4 + 1;
    DrawSuit(r, suit, c.x - side * 0.5f, c.y - side * 0.5f, side, accent, Scale(accent, 0.8f));
}

void PaintShadow(Raster& r) {
    float u = Unit(r, 98);
    P c = Centre(r), h = Half(r, 4 * u);
    float rad = std::max(2.f, 8 * u);
    r.Shade([&](P p) {
        float d = SdRoundBox(p, c, h, rad);
        return Gray(0, 0.42f * (1 - Smooth(-3.5f * u, 4 * u, d)));
    });
}

// A bright line on the card's edge with a glow around it: the frame spans
// the card and 7 units more on every side, so the glow spreads both ways.
void PaintHintFrame(Raster& r) {
    float u = Unit(r, 104);
    P c = Centre(r), h = Half(r, 7 * u);
    float rad = std::max(2.f, 8 * u);
    r.Shade([&](P p) {
        float d = std::fabs(SdRoundBox(p, c, h, rad));
        float glow = std::exp(-(d * d) / (14.f * u * u)) * 0.85f;
        float core = Clamp01(2.6f * u + 0.5f - d);
        return Gray(1, std::max(glow, core));
    });
}

void PaintPlaceholder(Raster& r) {
    float u = Unit(r, 90);
    P c = Centre(r), h = Half(r, 1.5f * u);
    float rad = CardRadius(r);
    float lw = std::max(1.f, 1.6f * u);
    float dash = 9 * u;
    r.Fill([&](P p) { return SdRoundBox(p, c, h, rad); }, [](P) { return Gray(1, 0.10f); });
    r.Fill(
        [&](P p) {
            float ring = std::fabs(SdRoundBox(p, c, h, rad) + lw * 0.5f) - lw * 0.5f;
            // Dash along whichever edge is nearest, measured from the centre of that edge.
            float ex = h.x - std::fabs(p.x - c.x), ey = h.y - std::fabs(p.y - c.y);
            float along = ex < ey ? std::fabs(p.y - c.y) : std::fabs(p.x - c.x);
            float phase = std::fmod(along / dash + 0.25f, 1.f);
            float gapD = (phase < 0.55f ? 0 : std::min(phase - 0.55f, 1 - phase) * dash);
            return std::max(ring, gapD - 0.5f);
        },
        [](P) { return Gray(1, 0.6f); });
    // A faint ring marks the middle of the empty pile.
    float rr = 13 * u;
    r.Fill([&](P p) { return std::fabs(SdCircle(p, c, rr)) - lw * 0.5f; }, [](P) { return Gray(1, 0.28f); });
}

void PaintRoundRect(Raster& r, float radiusFrac) {
    P c = Centre(r), h = Half(r, 0.25f);
    float rad = std::max(2.f, std::min(r.W(), r.H()) * radiusFrac);
    r.FillSolid([&](P p) { return SdRoundBox(p, c, h, rad); }, Gray(1));
}

void PaintRank(Raster& r, int rank) {
    StrokeText t(RankText(rank), r.W() * 0.04f, r.H() * 0.05f, r.W() * 0.96f, r.H() * 0.95f, 0.165f);
    r.Fill([&](P p) { return t.Distance(p); }, [](P) { return Gray(1); }, t.x0, t.y0, t.x1, t.y1);
}

void PaintSuit(Raster& r, int color, float shadeBottom) {
    float side = std::min(r.W(), r.H()) * 0.94f;
    DrawSuit(r, color, (r.W() - side) * 0.5f, (r.H() - side) * 0.5f, side, Gray(1), Gray(shadeBottom));
}

// The suit's ink: two colours, or four (spades black, hearts red, clubs green, diamonds blue).
Rgba SuitInk(int color, bool fourColour = false) {
    if (fourColour && color == 3) return Hex(0x17803A);
    if (fourColour && color == 4) return Hex(0x1A5FC8);
    return color % 2 == 1 ? Hex(0x1E2440) : Hex(0xC81E3A);
}

// Jack, Queen and King of face style 1: a figure from the chest up, its robe in
// the suit's ink, a crown (King, with a beard), a tiara over long hair (Queen)
// or a feathered cap (Jack), and the suit on a gold medallion on the chest.
void PaintFigure(Raster& r, int color, int rank, bool fourColour) {
    float u = std::min(r.W() / 80.f, r.H() / 90.f);
    float ox = (r.W() - 80 * u) * 0.5f, oy = (r.H() - 90 * u) * 0.5f;
    auto at = [&](float x, float y) { return P{ox + x * u, oy + y * u}; };
    Rgba ink = SuitInk(color, fourColour), inkDark = Scale(ink, 0.7f);
    inkDark.a = 1;
    Rgba gold = Hex(0xE9B93C), goldDark = Hex(0x9C6E12), skin = Hex(0xF6D7B8), line = Hex(0x3A2A20);
    Rgba hair = rank == 12 ? Hex(0x8A4B1C) : Hex(0x5A3A22);
    float lw = std::max(0.8f, 1.1f * u);
    auto outline = [&](auto&& sd) { r.Fill([&](P p) { return std::fabs(sd(p)) - lw * 0.5f; }, [&](P) { return line; }); };

    // Long hair behind the Queen's head.
    if (rank == 12) {
        auto locks = [&](P p) { return SdRoundBox(p, at(40, 40), {15 * u, 17 * u}, 10 * u); };
        r.Fill(locks, [&](P) { return hair; });
        outline(locks);
    }
    // Robe: a wide bell over the shoulders with a gold collar.
    auto robe = [&](P p) {
        float body = SdRoundBox(p, at(40, 82), {30 * u, 26 * u}, 15 * u);
        return std::max(body, p.y - at(0, 89).y);
    };
    r.Fill(robe, [&](P p) { return Mix(ink, inkDark, Clamp01((p.y - at(0, 56).y) / (33 * u))); });
    outline(robe);
    // Trim down the front of the robe.
    r.Fill([&](P p) { return std::max(SdRoundBox(p, at(40, 80), {4 * u, 22 * u}, 1 * u), robe(p)); }, [&](P) { return gold; });
    auto collar = [&](P p) { return std::max(SdCircle(p, at(40, 52), 13 * u), -(SdCircle(p, at(40, 49), 8.5f * u))); };
    r.Fill([&](P p) { return std::max(collar(p), robe(p) - 2 * u); }, [&](P) { return gold; });
    // Neck and head.
    r.Fill([&](P p) { return SdRoundBox(p, at(40, 50), {4.5f * u, 5 * u}, 2 * u); }, [&](P) { return Scale(skin, 0.93f); });
    auto head = [&](P p) { return SdRoundBox(p, at(40, 37), {10 * u, 12 * u}, 9.5f * u); };
    r.Fill(head, [&](P) { return skin; });
    outline(head);
    // King: a full beard; Jack: short hair at the sides.
    if (rank == 13) {
        auto beard = [&](P p) { return std::max(SdCircle(p, at(40, 41), 10.5f * u), at(0, 40).y - p.y); };
        r.Fill(beard, [&](P) { return Hex(0xCFC6BA); });
        outline(beard);
        r.Fill([&](P p) { return SdSegment(p, at(35.5f, 42), at(44.5f, 42)) - 1.2f * u; }, [&](P) { return Hex(0x8F857A); });
    } else if (rank == 11) {
        for (float x : {30.5f, 49.5f})
            r.Fill([&](P p) { return SdRoundBox(p, at(x, 34), {2 * u, 6 * u}, 2 * u); }, [&](P) { return hair; });
    }
    // Eyes, brows and mouth.
    for (float x : {36.f, 44.f}) {
        r.Fill([&](P p) { return SdCircle(p, at(x, 35), 1.3f * u); }, [&](P) { return line; });
        r.Fill([&](P p) { return SdSegment(p, at(x - 2, 31.5f), at(x + 2, 31.5f)) - 0.55f * u; }, [&](P) { return line; });
    }
    if (rank != 13) {
        std::vector<P> smile;
        Arc(smile, at(40, 39.5f), 3.2f * u, 2.4f * u, 30, 150, 8);
        r.Fill([&](P p) { return SdPolyline(p, smile) - 0.6f * u; }, [&](P) { return Hex(0xB8434A); });
        for (float x : {34.5f, 45.5f}) r.Fill([&](P p) { return SdCircle(p, at(x, 39), 2 * u); }, [&](P) { return Hex(0xF0A8A0, 0.5f); });
    }
    auto goldPaint = [&](float top, float base) {
        return [=](P p) { return Mix(Hex(0xF8DA70), goldDark, Clamp01((p.y - top) / std::max(base - top, 1.f))); };
    };
    if (rank == 13 || rank == 12) {
        // Crown: five tall points; tiara: three low points with pearls.
        const int points = rank == 13 ? 5 : 3;
        const float half = (rank == 13 ? 13.f : 10.f) * u, base = at(0, rank == 13 ? 27.f : 27.5f).y;
        const float top = at(0, rank == 13 ? 9.f : 17.f).y;
        const float cx = at(40, 0).x;
        std::vector<P> poly = {{cx - half, base}, {cx + half, base}};
        for (int i = points - 1; i >= 0; --i) {
            float x = cx - half + 2 * half * (i + 0.5f) / points;
            poly.push_back({x + half / points, base - (base - top) * 0.45f});
            poly.push_back({x, top + (i == points / 2 ? 0 : 2.5f * u)});
            poly.push_back({x - half / points, base - (base - top) * 0.45f});
        }
        auto crown = [&](P p) { return SdPolygon(p, poly); };
        r.Fill(crown, goldPaint(top, base));
        outline(crown);
        auto band = [&](P p) { return SdRoundBox(p, {cx, base}, {half + 1 * u, 2.4f * u}, 1.2f * u); };
        r.Fill(band, goldPaint(base - 2.4f * u, base + 2.4f * u));
        outline(band);
        for (int i = 0; i < points; ++i) {
            float x = cx - half + 2 * half * (i + 0.5f) / points, y = top + (i == points / 2 ? 0 : 2.5f * u);
            r.Fill([&](P p) { return SdCircle(p, {x, y}, 1.7f * u); }, [&](P) { return rank == 12 ? Hex(0xFFFFFF) : ink; });
        }
        r.Fill([&](P p) { return SdCircle(p, {cx, base}, 1.6f * u); }, [&](P) { return ink; });
    } else {
        // Cap: a dome in the suit's ink with a gold band and a feather sweeping back.
        const P c = at(40, 28);
        std::vector<P> feather;
        Arc(feather, at(58, 30), 12 * u, 16 * u, 200, 262, 12);
        r.Fill([&](P p) { return SdPolyline(p, feather) - 1.8f * u; }, [&](P) { return gold; });
        auto cap = [&](P p) { return std::max(SdCircle(p, c, 11.5f * u), p.y - c.y); };
        r.Fill(cap, [&](P) { return ink; });
        outline(cap);
        auto brim = [&](P p) { return SdRoundBox(p, {c.x, c.y}, {13.5f * u, 2.2f * u}, 1.5f * u); };
        r.Fill(brim, goldPaint(c.y - 2.2f * u, c.y + 2.2f * u));
        outline(brim);
    }
    // The suit on a medallion on the chest.
    const P m = at(40, 70);
    r.Fill([&](P p) { return SdCircle(p, m, 8.5f * u); }, [&](P) { return Hex(0xFFF6DC); });
    r.Fill([&](P p) { return std::fabs(SdCircle(p, m, 8.5f * u)) - 0.9f * u; }, [&](P) { return gold; });
    const float side = 10 * u;
    DrawSuit(r, color, m.x - side * 0.5f, m.y - side * 0.5f, side, ink, inkDark);
}

// Jack, Queen and King of face style 2: a framed crest with a crown and a monogram.
void PaintFace(Raster& r, int color, int rank, bool fourColour = false) {
    float u = Unit(r, 80);
    P c = Centre(r), h = Half(r, 0.5f);
    Rgba ink = SuitInk(color, fourColour), gold = Hex(0xE0B23A), goldDark = Hex(0xA8791A);
    Rgba paper = color % 2 == 1 ? Hex(0xEEF1F8) : Hex(0xFCEFEA);
    float rad = 7 * u;
    r.Fill([&](P p) { return SdRoundBox(p, c, h, rad); }, [&](P p) { return Mix(paper, Hex(0xFFFFFF), 1 - p.y / r.H()); });
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, h, rad) + 1.2f * u) - 1.1f * u; }, [&](P) { return gold; });
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, {h.x - 4.5f * u, h.y - 4.5f * u}, 4 * u)) - 0.45f * u; },
           [&](P) { return Scale(ink, 0.55f); });

    // Crown (King: five points; Queen: three points with pearls; Jack: a feathered cap).
    float top = 12 * u, base = 30 * u, cx = c.x;
    auto goldPaint = [&](P p) { return Mix(Hex(0xF7D56A), goldDark, Clamp01((p.y - top) / (base - top))); };
    if (rank == 13 || rank == 12) {
        int points = rank == 13 ? 5 : 3;
        float half = (rank == 13 ? 22 : 19) * u;
        std::vector<P> poly = {{cx - half, base}, {cx + half, base}};
        for (int i = points - 1; i >= 0; --i) {
            float x = cx - half + 2 * half * (i + 0.5f) / points;
            poly.push_back({x + half / points, base - 7 * u});
            poly.push_back({x, top + (i == points / 2 ? 0 : 3 * u)});
            poly.push_back({x - half / points, base - 7 * u});
        }
        r.Fill([&](P p) { return SdPolygon(p, poly); }, goldPaint);
        r.Fill([&](P p) { return SdRoundBox(p, {cx, base + 1.5f * u}, {half + 1 * u, 2.6f * u}, 1.5f * u); }, goldPaint);
        for (int i = 0; i < points; ++i) {
            float x = cx - half + 2 * half * (i + 0.5f) / points;
            float y = top + (i == points / 2 ? 0 : 3 * u);
            r.Fill([&](P p) { return SdCircle(p, {x, y}, 2.2f * u); }, [&](P) { return rank == 12 ? Hex(0xFFFFFF) : ink; });
        }
        r.Fill([&](P p) { return SdCircle(p, {cx, base + 1.5f * u}, 1.8f * u); }, [&](P) { return ink; });
    } else {
        // Cap: a half dome with a brim and a feather sweeping back.
        r.Fill([&](P p) {
            float dome = SdCircle(p, {cx, base}, 15 * u);
            return std::max(dome, p.y - base);
        }, goldPaint);
        r.Fill([&](P p) { return SdRoundBox(p, {cx, base + 1 * u}, {19 * u, 2.4f * u}, 2 * u); }, goldPaint);
        std::vector<P> feather;
        Arc(feather, {cx + 22 * u, base + 6 * u}, 18 * u, 22 * u, 200, 255, 12);
        r.Fill([&](P p) { return SdPolyline(p, feather) - 2.2f * u; }, [&](P) { return ink; });
    }

    // Monogram and the suit beneath it.
    std::string letter = RankText(rank);
    StrokeText t(letter, cx - 17 * u, 35 * u, cx + 17 * u, 73 * u, 0.17f);
    r.Fill([&](P p) { return t.Distance(p); }, [&](P) { return ink; }, t.x0, t.y0, t.x1, t.y1);
    float s = 10 * u;
    DrawSuit(r, color, c.x - 30 * u, 74 * u, s, ink, ink);
    DrawSuit(r, color, c.x + 30 * u - s, 74 * u, s, ink, ink);
}

// Felt: a radial gradient with fine fibres and a soft vignette, written straight to pixels.
void PaintFeltRows(engine::Bitmap& out, int n, int y0, int y1) {
    FeltColors fc = FeltFor(n);
    auto ch = [](std::uint32_t rgb, int shift) { return ((rgb >> shift) & 255) / 255.f; };
    float cr = ch(fc.centre, 16), cg = ch(fc.centre, 8), cb = ch(fc.centre, 0);
    float er = ch(fc.edge, 16), eg = ch(fc.edge, 8), eb = ch(fc.edge, 0);
    int w = out.width, h = out.height;
    float hx = w * 0.5f, hy = h * 0.42f;
    float norm = 1.f / std::sqrt(hx * hx + (h - hy) * (h - hy));
    // The grain's value noise (cells of 3 by 6 pixels): each column's cell
    // and weight, and each row's corners, found once.
    constexpr float kCell = 3.f;
    const int seed = n + 7;
    std::vector<NoiseAxis> columns(static_cast<size_t>(std::max(0, w)));
    for (int x = 0; x < w; ++x) columns[static_cast<size_t>(x)] = NoiseStep(x + 0.f, kCell);
    const int cells = w > 0 ? columns.back().cell + 2 : 0;
    std::vector<float> top(static_cast<size_t>(cells)), bottom(static_cast<size_t>(cells));
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = &out.rgba[static_cast<size_t>(y) * w * 4];
        const NoiseAxis ry = NoiseStep(y * 0.5f, kCell);
        for (int k = 0; k < cells; ++k) {
            top[static_cast<size_t>(k)] = Hash(k, ry.cell, seed);
            bottom[static_cast<size_t>(k)] = Hash(k, ry.cell + 1, seed);
        }
        for (int x = 0; x < w; ++x) {
            float dx = x - hx, dy = y - hy;
            float t = std::sqrt(dx * dx + dy * dy) * norm;
            t = Smooth(0.05f, 1.05f, t);
            const NoiseAxis cx = columns[static_cast<size_t>(x)];
            const size_t ix = static_cast<size_t>(cx.cell);
            const float noise = NoiseMix(top[ix], top[ix + 1], bottom[ix], bottom[ix + 1], cx.weight, ry.weight);
            float grain = 1 + 0.045f * (Hash(x, y, n) - 0.5f) + 0.05f * (noise - 0.5f);
            if (n % 4 == 0) {  // a faint woven check on the fourth background
                float wv = std::fabs(std::fmod((x + y) / 14.f, 2.f) - 1.f) * std::fabs(std::fmod((x - y + 4096) / 14.f, 2.f) - 1.f);
                grain += 0.035f * (wv - 0.25f);
            }
            float r = (cr + (er - cr) * t) * grain, g = (cg + (eg - cg) * t) * grain, b = (cb + (eb - cb) * t) * grain;
            row[x * 4 + 0] = static_cast<std::uint8_t>(Clamp01(r) * 255 + 0.5f);
            row[x * 4 + 1] = static_cast<std::uint8_t>(Clamp01(g) * 255 + 0.5f);
            row[x * 4 + 2] = static_cast<std::uint8_t>(Clamp01(b) * 255 + 0.5f);
            row[x * 4 + 3] = 255;
        }
    }
}

// A table background is the size of the window and its grain is worked out
// pixel by pixel, which takes a tenth of a second for a large window on one
// core; its rows are independent, so a few threads share them.
void PaintFelt(engine::Bitmap& out, int n) {
    constexpr long kPixelsPerThread = 400000;
    const long pixels = static_cast<long>(out.width) * out.height;
    const int threads = static_cast<int>(std::clamp<long>(
        std::min<long>(pixels / kPixelsPerThread, std::max(1u, std::thread::hardware_concurrency())), 1, 8));
    if (threads == 1) return PaintFeltRows(out, n, 0, out.height);
    std::vector<std::thread> helpers;
    const int step = (out.height + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(PaintFeltRows, std::ref(out), n, std::min(out.height, t * step), std::min(out.height, (t + 1) * step));
    PaintFeltRows(out, n, 0, std::min(out.height, step));
    for (std::thread& h : helpers) h.join();
}

// --- menu and dialog pieces ---

// The dialog panel, written straight into the picture a row at a time: a
// dialog's panel covers most of a large screen, and painting it through a
// full float raster (three passes over every pixel) made its first showing
// take a tenth of a second. Inside the rounded edge every pixel of a row is
// the body's gradient at full cover. Along the straight edges the distance
// to the outline depends on one coordinate only, so it is worked out once
// per column (left and right rims) or once per row (top and bottom rims, a
// pixel then repeated along the row); only the four corners are worked out
// pixel by pixel. The picture is the same as evaluating every pixel.
void PaintPanelDirect(engine::Bitmap& b) {
    const int W = b.width, H = b.height;
    const P c{W * 0.5f, H * 0.5f};
    const float rad = std::max(4.f, std::min(W, H) * 0.07f);
    const float sh = std::max(2.f, std::min(W, H) * 0.025f);
    const P h{W * 0.5f - sh, H * 0.5f - sh};
    const P shadowCentre{c.x, c.y + sh * 0.5f};
    // Columns and rows this far inside the box's straight edges are past
    // the rim's antialiasing, the border line and the corners.
    const float margin = rad + 3;
    const int inX0 = static_cast<int>(std::ceil(c.x - h.x + margin)), inX1 = static_cast<int>(std::floor(c.x + h.x - margin));
    const int inY0 = static_cast<int>(std::ceil(c.y - h.y + margin)), inY1 = static_cast<int>(std::floor(c.y + h.y - margin));
    auto over = [](Rgba& d, Rgba v) {
        const float k = 1 - v.a;
        d = {v.r + d.r * k, v.g + d.g * k, v.b + d.b * k, v.a + d.a * k};
    };
    auto store = [](std::uint8_t* o, Rgba v) {
        const float a = Clamp01(v.a);
        auto chan = [a](float x) { return static_cast<std::uint8_t>(std::lround(Clamp01(a > 0 ? x / a : 0) * 255)); };
        o[0] = chan(v.r);
        o[1] = chan(v.g);
        o[2] = chan(v.b);
        o[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    };
    const Rgba border = Gray(0.8f, 0.8f);
    // The shadow's and the body's distances give the pixel.
    auto pixel = [&](float shadowD, float sd, const Rgba& body, std::uint8_t* o) {
        Rgba d{0, 0, 0, 0};
        const Rgba shade = Gray(0, 0.28f * (1 - Smooth(-sh, sh, shadowD)));
        if (shade.a > 0) over(d, shade);
        if (const float cov = Clamp01(0.5f - sd); cov > 0) over(d, Scale(body, cov));
        if (const float cov = Clamp01(0.5f - (std::fabs(sd + 0.5f) - 0.5f)); cov > 0) over(d, Scale(border, cov));
        store(o, d);
    };
    // SdRoundBox's terms along each axis: where the term of one axis is
    // negative and below the other's, the distance is the other axis's alone.
    auto q = [&](float v, float centre, float half) { return std::fabs(v - centre) - half + rad; };
    std::vector<float> qx(static_cast<size_t>(W)), sdOfX(static_cast<size_t>(W)), shadowOfX(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x) {
        const float px = x + 0.5f;
        qx[x] = q(px, c.x, h.x);
        sdOfX[x] = SdRoundBox({px, c.y}, c, h, rad);
        shadowOfX[x] = SdRoundBox({px, shadowCentre.y}, shadowCentre, h, rad);
    }
    for (int y = 0; y < H; ++y) {
        const float py = y + 0.5f;
        const Rgba body = Mix(Gray(1), Gray(0.95f), py / H);
        std::uint8_t interior[4];
        store(interior, body);
        const bool innerRow = y >= inY0 && y < inY1;
        const float qyBody = q(py, c.y, h.y), qyShadow = q(py, shadowCentre.y, h.y);
        const float qyMin = std::min(qyBody, qyShadow), qyMax = std::max(qyBody, qyShadow);
        // This row's pixel where only the row counts, made when first needed.
        std::uint8_t ofRow[4];
        bool ofRowMade = false;
        std::uint8_t* row = b.rgba.data() + static_cast<size_t>(y) * W * 4;
        for (int x = 0; x < W; ++x) {
            std::uint8_t* o = row + static_cast<size_t>(x) * 4;
            if (innerRow && x >= inX0 && x < inX1) {
                std::memcpy(o, interior, 4);
                continue;
            }
            if (qyMax <= 0 && qyMax < qx[x]) {
                pixel(shadowOfX[x], sdOfX[x], body, o);
            } else if (qx[x] <= 0 && qx[x] < qyMin) {
                if (!ofRowMade) {
                    pixel(SdRoundBox({c.x, py}, shadowCentre, h, rad), SdRoundBox({c.x, py}, c, h, rad), body, ofRow);
                    ofRowMade = true;
                }
                std::memcpy(o, ofRow, 4);
            } else {
                const P p{x + 0.5f, py};
                pixel(SdRoundBox(p, shadowCentre, h, rad), SdRoundBox(p, c, h, rad), body, o);
            }
        }
    }
}

void PaintButton(Raster& r) {
    P c = Centre(r);
    P h = Half(r, 1);
    float rad = std::min(h.x, h.y);
    float lip = std::max(1.f, r.H() * 0.06f);
    r.Fill([&](P p) { return SdRoundBox(p, {c.x, c.y + lip * 0.5f}, {h.x, h.y - lip * 0.5f}, rad); }, [](P) { return Gray(0.62f); });
    r.Fill([&](P p) { return SdRoundBox(p, {c.x, c.y - lip * 0.5f}, {h.x, h.y - lip * 0.5f}, rad); },
           [&](P p) { return Mix(Gray(1), Gray(0.86f), p.y / r.H()); });
}

void PaintCircleButton(Raster& r) {
    P c = Centre(r);
    float rad = std::min(r.W(), r.H()) * 0.5f - 1;
    r.Fill([&](P p) { return SdCircle(p, c, rad); }, [&](P p) { return Mix(Gray(1), Gray(0.86f), p.y / r.H()); });
}

// Icons: white shapes on a 64-unit square.
using IconFn = std::function<float(P)>;  // distance in units
void PaintIcon(Raster& r, const IconFn& sd) {
    float u = std::min(r.W(), r.H()) / 64.f;
    float ox = (r.W() - 64 * u) * 0.5f, oy = (r.H() - 64 * u) * 0.5f;
    r.Fill([&](P p) { return sd({(p.x - ox) / u, (p.y - oy) / u}) * u; }, [](P) { return Gray(1); });
}

float Ring(float d, float w) { return std::fabs(d) - w * 0.5f; }
float Capsule(P p, P a, P b, float w) { return SdSegment(p, a, b) - w * 0.5f; }

float IconNewGame(P p) {
    float back = Ring(SdRoundBox(p, {28, 30}, {14, 19}, 4), 4.5f);
    float front = SdRoundBox(p, {36, 34}, {15, 20}, 4);
    float frontRing = Ring(front, 4.5f);
    float plus = std::min(Capsule(p, {36, 26}, {36, 42}, 5), Capsule(p, {28, 34}, {44, 34}, 5));
    return std::min({std::max(back, -(front - 2)), frontRing, plus});
}
float IconUndo(P p) {
    std::vector<P> arc;
    Arc(arc, {34, 36}, 17, 16, 192, 410, 28);
    std::vector<P> head = {{7, 31}, {29, 31}, {18, 45}};
    return std::min(SdPolyline(p, arc) - 3, SdPolygon(p, head) - 0.5f);
}
float IconHint(P p) {
    float bulb = SdCircle(p, {32, 26}, 15);
    float neck = SdRoundBox(p, {32, 42}, {7.5f, 5}, 1.5f);
    float ring = std::min(Ring(std::min(bulb, neck), 4.5f), Capsule(p, {26, 51}, {38, 51}, 4.5f));
    return std::min(ring, Capsule(p, {29, 57}, {35, 57}, 4));
}
float IconMenu(P p) {
    return std::min({Capsule(p, {14, 18}, {50, 18}, 6), Capsule(p, {14, 32}, {50, 32}, 6), Capsule(p, {14, 46}, {50, 46}, 6)});
}
float IconSettings(P p) {
    float dx = p.x - 32, dy = p.y - 32;
    float a = std::atan2(dy, dx);
    float rr = std::sqrt(dx * dx + dy * dy);
    float teeth = 18 + 5.5f * Smooth(-0.25f, 0.25f, std::cos(a * 8));
    return std::max(rr - teeth, -(rr - 8));
}
float IconDaily(P p) {
    float body = SdRoundBox(p, {32, 35}, {21, 19}, 4);
    float frame = Ring(body, 4.5f);
    float bar = std::max(body, p.y - 25);
    float tabs = std::min(Capsule(p, {22, 10}, {22, 20}, 5), Capsule(p, {42, 10}, {42, 20}, 5));
    float dots = 1e9f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) dots = std::min(dots, SdRoundBox(p, {22.f + i * 10, 35.f + j * 9}, {3, 3}, 1));
    return std::min({frame, bar, tabs, dots});
}
float IconThemes(P p) {
    float pal = SdRoundBox(p, {32, 33}, {24, 20}, 18);
    float thumb = SdCircle(p, {40, 44}, 5);
    float holes = std::min({SdCircle(p, {20, 28}, 4), SdCircle(p, {31, 21}, 4), SdCircle(p, {43, 24}, 4), thumb});
    return std::max(pal, -holes);
}
float IconStatistics(P p) {
    float bars = std::min({SdRoundBox(p, {18, 42}, {5, 12}, 1.5f), SdRoundBox(p, {32, 34}, {5, 20}, 1.5f),
                           SdRoundBox(p, {46, 26}, {5, 28}, 1.5f)});
    return std::min(std::max(bars, p.y - 54), Capsule(p, {8, 58}, {56, 58}, 4));
}
float IconClose(P p) { return std::min(Capsule(p, {16, 16}, {48, 48}, 7), Capsule(p, {48, 16}, {16, 48}, 7)); }
float IconBack(P p) {
    std::vector<P> v = {{40, 12}, {20, 32}, {40, 52}};
    return SdPolyline(p, v) - 4;
}
float IconPlay(P p) {
    std::vector<P> v = {{22, 12}, {52, 32}, {22, 52}};
    return SdPolygon(p, v) - 2;
}
float IconCrown(P p) {
    std::vector<P> v = {{8, 50}, {56, 50}, {60, 18}, {45, 32}, {32, 10}, {19, 32}, {4, 18}};
    float band = SdRoundBox(p, {32, 53}, {24, 4}, 1.5f);
    float gems = std::min({SdCircle(p, {4, 16}, 4), SdCircle(p, {32, 8}, 4), SdCircle(p, {60, 16}, 4)});
    return std::min({SdPolygon(p, v) - 0.5f, band, gems});
}
float IconMedal(P p) {
    std::vector<P> left = {{18, 4}, {30, 4}, {38, 30}, {28, 32}};
    std::vector<P> right = {{46, 4}, {34, 4}, {26, 30}, {36, 32}};
    float ribbon = std::min(SdPolygon(p, left), SdPolygon(p, right));
    float disc = SdCircle(p, {32, 42}, 17);
    return std::min(std::max(ribbon, -(disc - 2)), disc);
}
// A parcel with a ribbon down its middle and a bow on the lid: the gift icon of self-promotion.
float IconGift(P p) {
    float body = SdRoundBox(p, {32, 44}, {20, 14}, 3);
    float lid = SdRoundBox(p, {32, 26}, {25, 5}, 2);
    float parcel = std::max(std::min(body, lid), -(std::fabs(p.x - 32) - 2.5f));
    float bow = std::min(Ring(SdCircle(p, {24, 13}, 6), 2.5f), Ring(SdCircle(p, {40, 13}, 6), 2.5f));
    return std::min(parcel, bow);
}
float IconStar(P p) {
    std::vector<P> v;
    for (int i = 0; i < 10; ++i) {
        float a = (-90 + i * 36) * kPi / 180;
        float rr = i % 2 ? 11.f : 26.f;
        v.push_back({32 + rr * std::cos(a), 34 + rr * std::sin(a)});
    }
    return SdPolygon(p, v) - 1;
}


// --- theme thumbnails: the theme's felt with one card back and one face-up King on it ---

// Lays `src` (premultiplied, white where it is to be inked) over `dst` at
// (ox, oy), its colours multiplied by `tint`.
void Composite(Raster& dst, Raster& src, int ox, int oy, Rgba tint = Gray(1)) {
    for (int y = 0; y < src.H(); ++y)
        for (int x = 0; x < src.W(); ++x) {
            int dx = ox + x, dy = oy + y;
            if (dx < 0 || dy < 0 || dx >= dst.W() || dy >= dst.H()) continue;
            Rgba c = src.At(x, y);
            if (c.a <= 0) continue;
            dst.Over(dx, dy, {c.r * tint.r / std::max(tint.a, 1e-6f), c.g * tint.g / std::max(tint.a, 1e-6f),
                              c.b * tint.b / std::max(tint.a, 1e-6f), c.a});
        }
}

// A face-up King of hearts in face style 1 (a figure) or 2 (a crest).
void PaintThumbFace(Raster& card, int style) {
    PaintFront(card);
    const int color = 2;
    Rgba ink = SuitInk(color);
    int rw = std::max(4, static_cast<int>(card.W() * 0.30f)), rh = std::max(4, static_cast<int>(card.H() * 0.24f));
    Raster rank(rw, rh);
    PaintRank(rank, 13);
    Composite(card, rank, static_cast<int>(card.W() * 0.06f), static_cast<int>(card.H() * 0.04f), ink);
    int sw = std::max(4, static_cast<int>(card.W() * 0.24f));
    Raster small(sw, sw);
    PaintSuit(small, color, 1);
    Composite(card, small, static_cast<int>(card.W() * 0.70f), static_cast<int>(card.H() * 0.07f), ink);
    int fw = static_cast<int>(card.W() * 0.80f), fh = static_cast<int>(card.H() * 0.62f);
    Raster face(std::max(4, fw), std::max(4, fh));
    if (style == 2)
        PaintFace(face, color, 13);
    else
        PaintFigure(face, color, 13, false);
    Composite(card, face, (card.W() - fw) / 2, static_cast<int>(card.H() * 0.32f));
}

void PaintThumbnail(engine::Bitmap& out, int felt, int back, int style) {
    PaintFelt(out, felt);
    const int w = out.width, h = out.height;
    Raster cards(w, h);
    int cw = static_cast<int>(w * 0.40f), ch = static_cast<int>(cw * 130.f / 90.f);
    if (cw < 4 || ch < 4) return;
    Raster backCard(cw, ch), faceCard(cw, ch);
    PaintBack(backCard, back);
    PaintThumbFace(faceCard, style);
    Composite(cards, backCard, static_cast<int>(w * 0.12f), (h - ch) / 2 - static_cast<int>(h * 0.06f));
    Composite(cards, faceCard, static_cast<int>(w * 0.48f), (h - ch) / 2 + static_cast<int>(h * 0.06f));
    engine::Bitmap layer;
    cards.ToBitmap(layer);
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        const float a = layer.rgba[i + 3] / 255.f;
        if (a <= 0) continue;
        for (int k = 0; k < 3; ++k)
            out.rgba[i + k] = static_cast<std::uint8_t>(layer.rgba[i + k] * a + out.rgba[i + k] * (1 - a) + 0.5f);
    }
}

}  // namespace

FeltColors FeltFor(int n) {
    static const FeltColors felts[] = {
        {0x2F8A55, 0x0F3F25},  // green
        {0x2C6CA8, 0x0E2C4E},  // blue
        {0x8E2E40, 0x3A0E18},  // burgundy
        {0x3C6E73, 0x142A2E},  // teal slate
    };
    return felts[(std::max(n, 1) - 1) % 4];
}

std::string ThumbnailName(int felt, int back, int style) {
    return "theme_thumb_" + std::to_string(felt) + "_" + std::to_string(back) + "_" + std::to_string(style);
}

void ArtSprites::Add(const std::string& name, Entry e) { entries_[name] = std::move(e); }

ArtSprites::ArtSprites() {
    using engine::SpriteFit;
    auto paint = [](std::function<void(Raster&)> f) { return f; };
    Add("card_front", {kCardSheet, 90, 130, SpriteFit::Stretch, true, paint(PaintFront), {}});
    Add("card_shadow", {kCardSheet, 98, 138, SpriteFit::Stretch, false, paint(PaintShadow), {}});
    Add("card_immovable", {kCardSheet, 90, 130, SpriteFit::Stretch, false, [](Raster& r) { PaintRoundRect(r, 0.085f * 130 / 90 * 0.69f); }, {}});
    Add("card_hint_frame", {kCardSheet, 104, 144, SpriteFit::Stretch, false, paint(PaintHintFrame), {}});
    Add("stack_placeholder", {kCardSheet, 90, 130, SpriteFit::Stretch, false, paint(PaintPlaceholder), {}});
    for (int n = 1; n <= 4; ++n)
        Add("card_back_" + std::to_string(n), {kCardSheet, 90, 130, SpriteFit::Stretch, true, [n](Raster& r) { PaintBack(r, n); }, {}});
    for (int rank = 1; rank <= 13; ++rank)
        Add("card_num_s1_" + std::to_string(rank), {kCardSheet, 30, 34, SpriteFit::Stretch, false, [rank](Raster& r) { PaintRank(r, rank); }, {}});
    for (int c = 1; c <= 4; ++c) {
        std::string s = std::to_string(c);
        Add("card_color_s1_" + s + "_small", {kCardSheet, 22, 22, SpriteFit::Stretch, false, [c](Raster& r) { PaintSuit(r, c, 0.88f); }, {}});
        Add("card_color_s1_" + s + "_big", {kCardSheet, 56, 56, SpriteFit::Stretch, false, [c](Raster& r) { PaintSuit(r, c, 0.80f); }, {}});
        // Court cards of both styles, in the two-colour inks and (suffix "_4c") the four-colour ones.
        for (int rank = 11; rank <= 13; ++rank)
            for (bool four : {false, true}) {
                const std::string tail = "_" + std::to_string(rank) + (four ? "_4c" : "");
                Add("card_color_s1_" + s + tail,
                    {kCardSheet, 80, 90, SpriteFit::Stretch, false, [c, rank, four](Raster& r) { PaintFigure(r, c, rank, four); }, {}});
                Add("card_color_s2_" + s + tail,
                    {kCardSheet, 80, 90, SpriteFit::Stretch, false, [c, rank, four](Raster& r) { PaintFace(r, c, rank, four); }, {}});
            }
    }
    for (int n = 1; n <= 4; ++n)
        Add("table_bg_" + std::to_string(n), {kThemeSheet, 720, 1280, SpriteFit::FillScreen, true, {}, [n](engine::Bitmap& b) { PaintFelt(b, n); }});
    // Every combination a theme can name: felt, card back, face style.
    for (int felt = 1; felt <= 4; ++felt)
        for (int back = 1; back <= 4; ++back)
            for (int style = 1; style <= 2; ++style)
                Add(ThumbnailName(felt, back, style), {kThumbnailSheet, 200, 260, SpriteFit::Stretch, true, {},
                                                       [felt, back, style](engine::Bitmap& b) { PaintThumbnail(b, felt, back, style); }});

    Add("ui_panel", {kUiSheet, 600, 400, SpriteFit::Stretch, false, {}, PaintPanelDirect});
    Add("ui_button", {kUiSheet, 240, 80, SpriteFit::Stretch, false, paint(PaintButton), {}});
    Add("ui_button_round", {kUiSheet, 96, 96, SpriteFit::Stretch, false, paint(PaintCircleButton), {}});
    Add("ui_rect_round", {kUiSheet, 100, 100, SpriteFit::Stretch, false, [](Raster& r) { PaintRoundRect(r, 0.12f); }, {}});
    const std::pair<const char*, float (*)(P)> icons[] = {
        {"icon_new_game", IconNewGame}, {"icon_undo", IconUndo},   {"icon_hint", IconHint},
        {"icon_menu", IconMenu},        {"icon_settings", IconSettings}, {"icon_daily", IconDaily},
        {"icon_themes", IconThemes},    {"icon_statistics", IconStatistics}, {"icon_close", IconClose},
        {"icon_back", IconBack},        {"icon_play", IconPlay},   {"icon_star", IconStar},
        {"icon_crown", IconCrown},      {"icon_medal", IconMedal}, {"icon_gift", IconGift},
    };
    // A chevron pointing up, for the menu's open/close arrow (rotated by the view).
    Add("icon_arrow", {kUiSheet, 64, 32, SpriteFit::Stretch, false, [](Raster& r) {
                           float u = std::min(r.W() / 64.f, r.H() / 32.f);
                           float ox = (r.W() - 64 * u) * 0.5f, oy = (r.H() - 32 * u) * 0.5f;
                           std::vector<P> v = {{ox + 14 * u, oy + 24 * u}, {ox + 32 * u, oy + 9 * u}, {ox + 50 * u, oy + 24 * u}};
                           r.Fill([&](P p) { return SdPolyline(p, v) - 3.5f * u; }, [](P) { return Gray(1); });
                       }, {}});
    for (const auto& [name, fn] : icons) {
        auto f = fn;
        Add(name, {kUiSheet, 64, 64, SpriteFit::Stretch, false, [f](Raster& r) { PaintIcon(r, f); }, {}});
    }
}

const ArtSprites& ArtSprites::Instance() {
    static const ArtSprites sprites;
    return sprites;
}

bool ArtSprites::Has(const std::string& name) const { return entries_.count(name) != 0; }

engine::SpriteFit ArtSprites::Fit(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() ? it->second.fit : engine::SpriteFit::Stretch;
}

bool ArtSprites::IsOpaque(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.opaque;
}

bool ArtSprites::SqueezedOnlyInMotion(const std::string& name, int& width, int& height) const {
    // The face, the back and the signs on the face; frames, shadows and
    // overlays are stretched over whole runs and keep being painted to size.
    bool turns = false;
    for (const char* prefix : {"card_front", "card_back_", "card_num_", "card_color_"}) turns |= name.rfind(prefix, 0) == 0;
    auto it = entries_.find(name);
    if (!turns || it == entries_.end() || it->second.designW <= 0 || it->second.designH <= 0) return false;
    width = it->second.designW;
    height = it->second.designH;
    return true;
}

bool ArtSprites::Render(const std::string& name, int width, int height, engine::Bitmap& out) const {
    auto it = entries_.find(name);
    if (it == entries_.end() || width <= 0 || height <= 0) return false;
    if (it->second.direct) {
        out.Resize(width, height);
        it->second.direct(out);
        return true;
    }
    Raster r(width, height);
    it->second.paint(r);
    r.ToBitmap(out);
    return true;
}

std::vector<std::string> ArtSprites::Names() const {
    std::vector<std::string> v;
    for (const auto& [name, e] : entries_) v.push_back(name);
    std::sort(v.begin(), v.end());
    return v;
}

void ArtSprites::RegisterSheets() const {
    for (const auto& [name, e] : entries_) engine::Resources::RegisterSprite(e.sheet, name, {e.designW, e.designH, ""});
}

}  // namespace art
