// Readable failure output for the records that these tests compare.
#pragma once

#include "support/print_color.hpp"

#include "kestrune/game/block.hpp"

#include <ostream>

namespace kestrune::game {
inline void PrintTo(const IVec& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Block& b, std::ostream* os) {
    *os << (b.platform ? "platform" : "block") << " at (" << b.pos.x << ", " << b.pos.y << ") size "
        << b.size.x << " x " << b.size.y;
}
} // namespace kestrune::game
