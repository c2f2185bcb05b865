/*
 * Lays a text out as scaled polylines once, in the constructor, and then answers how far a pixel
 * lies from the outline of the strokes.
 */
#include "ui/art/StrokeText.h"

#include <algorithm>

#include "ui/art/Glyph.h"

namespace art {

StrokeText::StrokeText(const std::string& text, float bx0, float by0, float bx1, float by1, float weight) {
    const float gap = 0.10f;
    float total = 0;
    for (size_t i = 0; i < text.size(); ++i) total += GlyphFor(text[i]).width + (i ? gap : 0);
    float boxH = by1 - by0, boxW = bx1 - bx0;
    half_ = weight * boxH * 0.5f;
    // The strokes' round ends stick out by half a stroke; keep them in the box.
    float sy = boxH - 2 * half_;
    // Capped at sy, so a short text keeps its proportions and is centred instead of being
    // stretched across the box.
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
    // One pixel of margin leaves room for the soft edge, which Fill would otherwise cut off.
    x0 = bx0 - 1;
    y0 = by0 - 1;
    x1 = bx1 + 1;
    y1 = by1 + 1;
}

float StrokeText::Distance(P p) const {
    float d = 1e9f;
    for (const auto& l : lines_) d = std::min(d, SdPolyline(p, l));
    return d - half_;
}

}  // namespace art
