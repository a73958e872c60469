// The uniform draw of an index from the shared generator, by a fixed rejection rule, so that
// every client consumes the same outputs and gets the same index.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace kestrune::game {

// A draw over an empty interval.
class DrawException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index in [0, n) from a generator of full 32-bit outputs. Outputs in the incomplete top
// bucket (the 2^32 mod n largest) are discarded; a power of two never discards. Throws
// DrawException for n = 0 without consuming an output.
template <class Gen>
std::uint32_t uniformDraw(Gen& gen, std::uint32_t n) {
    static_assert(Gen::min() == 0 && Gen::max() == 0xFFFFFFFFu, "needs full 32-bit outputs");
    if (n == 0) throw DrawException("Invalid drawing interval: [0, 0)");
    for (;;) {
        std::uint32_t r = static_cast<std::uint32_t>(gen());
        std::uint32_t off = r % n;
        if (r - off <= 0xFFFFFFFFu - (n - 1)) return off;
    }
}

} // namespace kestrune::game
