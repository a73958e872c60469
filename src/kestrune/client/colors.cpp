// Player colours.
#include "kestrune/client/colors.hpp"

namespace kestrune::client {

orvex::Color colorOf(std::uint32_t i) {
    auto low = [](std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFFu); };
    // Index 1 gives 373, 213 and 304, which keep their low bytes 117, 213 and 48.
    return {low(173u * i + 200u), low(213u * i), low(189u * i + 115u)};
}

} // namespace kestrune::client
