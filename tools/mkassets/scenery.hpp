// The map's three layers: the foreground over the level's blocks and two parallax layers.
#pragma once

#include "canvas.hpp"
#include "records.hpp"

#include <vector>

namespace mkassets {

// Paints exactly the blocks ("b") and platforms ("p") over a transparent sky.
void drawForeground(Canvas& c, const std::vector<Record>& records);
// Opaque far layer: sky, clouds, mountains and hills.
void drawFar(Canvas& c);
// Near layer: trees and towers over a transparent sky, opaque ground below them.
void drawNear(Canvas& c);

} // namespace mkassets
