// The colour of every player index, shared by the players' boxes, the own-colour box and the
// score bars.
#pragma once

#include "orvex/video/color.hpp"

#include <cstdint>

namespace kestrune::client {

// Each component keeps the low 8 bits of its 32-bit product, so the colours repeat every 256
// players.
orvex::Color colorOf(std::uint32_t i);

} // namespace kestrune::client
