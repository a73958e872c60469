// The shared pictures: the eyes drawn over a player and the end-of-match banners.
#pragma once

#include "canvas.hpp"

#include <string>

namespace mkassets {

// 20 x 35, transparent but for two eyes looking to one side.
void drawEyes(Canvas& c, bool left);
// The canvas size a banner of `text` needs.
int bannerWidth(const std::string& text);
int bannerHeight();
// `text` in block letters on a dark panel.
void drawBanner(Canvas& c, const std::string& text, Rgba letters);

} // namespace mkassets
