// Our own letter shapes for the card signs (a rounded stroke font for A, 2-10,
// J, Q, K) and the four suit shapes, all as distance functions.
#pragma once

#include <string>
#include <vector>

#include "ui/art/Raster.h"

namespace art {

// Strokes of one glyph in em units: x from 0 to `width`, y from 0 (top) to 1.
struct Glyph {
    float width = 0.62f;
    std::vector<std::vector<P>> strokes;
};
const Glyph& GlyphFor(char c);
// "A", "2" ... "10", "J", "Q", "K".
std::string RankText(int rank);

// A stroked text fitted into a box in pixels; squeezed sideways when it is too wide.
class StrokeText {
public:
    StrokeText(const std::string& text, float x0, float y0, float x1, float y1, float weight = 0.17f);
    float Distance(P p) const;
    float x0, y0, x1, y1;  // bounds for Fill

private:
    std::vector<std::vector<P>> lines_;
    float half_ = 1;
};

// Colour codes: 1 spade, 2 heart, 3 club, 4 diamond.
// Distance in units of the unit square (0..1, y down) that holds the sign.
float SdSuit(int color, P unit);

// A suit sign drawn into the square (x, y, side) in pixels.
void DrawSuit(Raster& r, int color, float x, float y, float side, Rgba top, Rgba bottom);

}  // namespace art
