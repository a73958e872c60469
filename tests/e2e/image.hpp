// A screenshot read back: binary PPM pictures as rows of colours.
#pragma once

#include "orvex/video/color.hpp"

#include <filesystem>
#include <vector>

namespace kestrune::testing {

struct Image {
    int w = 0;
    int h = 0;
    std::vector<orvex::Color> pixels; // row by row from the top

    orvex::Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// A P6 file with a maximum value of 255; throws on anything else.
Image readPpm(const std::filesystem::path& file);

} // namespace kestrune::testing
