// A text in our stroke font as a distance function.
#pragma once

#include <string>
#include <vector>

#include "ui/art/Raster.h"

namespace art {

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

}  // namespace art
