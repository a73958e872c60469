// The map's three layers: the foreground over the level's blocks and two parallax layers.
#pragma once

#include "canvas.hpp"

#include "kestrune/game/block.hpp"

#include <vector>

namespace mkassets {

// Paints exactly the blocks (stone) and platforms (wood) over a transparent sky.
void drawForeground(Canvas& c, const std::vector<kestrune::game::Block>& blocks);
// Opaque far layer: a sky that starts from `skyTop` at its upper edge, clouds, a sun,
// mountains and hills.
void drawFar(Canvas& c, Rgba skyTop);
// Near layer: trees and towers on a ground whose top lies about `ground` rows down; the sky
// above them stays transparent so the far layer shows through.
void drawNear(Canvas& c, int ground);

} // namespace mkassets
