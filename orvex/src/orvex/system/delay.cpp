// delay.
#include "orvex/system/delay.hpp"

#include <SDL_timer.h>
#include <stdexcept>
#include <string>

namespace orvex {

void delay(std::int64_t ms) {
    // Checked before the cast, where -1 would wrap to 4294967295 milliseconds.
    if (ms <= 0)
        throw std::invalid_argument("delay needs a positive count of milliseconds, got " +
                                    std::to_string(ms));
    // Larger counts keep their low 32 bits: 4294967301 sleeps 5 milliseconds.
    SDL_Delay(static_cast<Uint32>(ms));
}

} // namespace orvex
