// Our own letter shapes for the card signs: a rounded stroke font for A, 2-10,
// J, Q, K.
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

}  // namespace art
