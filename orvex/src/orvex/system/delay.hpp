// A sleep in milliseconds.
#pragma once

#include <cstdint>

namespace orvex {

// Sleeps `ms` milliseconds (its low 32 bits). A count of 0 or less is a caller's fault: it
// raises std::invalid_argument and never reaches SDL2.
void delay(std::int64_t ms);

} // namespace orvex
