// The four suit shapes as distance functions.
#pragma once

#include "ui/art/Raster.h"

namespace art {

// Colour codes: 1 spade, 2 heart, 3 club, 4 diamond.
// Distance in units of the unit square (0..1, y down) that holds the sign.
float SdSuit(int color, P unit);

// A suit sign drawn into the square (x, y, side) in pixels.
void DrawSuit(Raster& r, int color, float x, float y, float side, Rgba top, Rgba bottom);

}  // namespace art
