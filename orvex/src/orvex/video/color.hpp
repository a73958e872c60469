// A colour of three bytes, red, green and blue; drawn with alpha 255.
#pragma once

#include <cstdint>

namespace orvex {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(Color, Color) = default;
};

} // namespace orvex
