// Readable failure output for the records that these tests compare.
#pragma once

#include "kestrune/game/block.hpp"
#include "orvex/video/color.hpp"

#include <ostream>

namespace orvex {
inline void PrintTo(Color c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
} // namespace orvex

namespace kestrune::game {
inline void PrintTo(const IVec& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Block& b, std::ostream* os) {
    *os << (b.platform ? "platform" : "block") << " at (" << b.pos.x << ", " << b.pos.y << ") size "
        << b.size.x << " x " << b.size.y;
}
} // namespace kestrune::game
