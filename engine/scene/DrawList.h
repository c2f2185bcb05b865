// The canvas flattened into what a backend draws, in draw order: parents
// before children, children in sibling order, inactive subtrees left out.
// Positions are screen pixels with the origin at the top-left corner, y down,
// as image files and most backends count them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/scene/DrawItem.h"

namespace engine {

// Colours stay per leaf, as the game sets them (they are not inherited); a
// leaf with zero alpha is left out.
void BuildDrawList(const Canvas& canvas, std::vector<DrawItem>& out);

// A digest of everything that affects the picture; equal digests draw equal frames.
std::uint64_t DigestDrawList(const std::vector<DrawItem>& items);
// The same for one item: a backend compares frames item by item to repaint
// only where they differ.
std::uint64_t DigestDrawItem(const DrawItem& item);

}  // namespace engine
