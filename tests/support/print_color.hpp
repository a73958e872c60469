// Readable colours in test failure messages.
#pragma once

#include "orvex/video/color.hpp"

#include <ostream>

namespace orvex {

inline void PrintTo(Color c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

} // namespace orvex
