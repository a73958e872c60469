// The countdown and the endless lock-step relay.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrune::server {

void makeGoOn();

void propagate(std::string_view msg);

// Sends `msg` to every player in index order except player `ex` (-1 leaves out nobody).
void propagateExcept(std::string_view msg, std::int32_t ex);

// Prints the countdown, one second per number, then "Start!!!".
void countdown();

// Drives every player in lock step; never returns.
[[noreturn]] void relay();

} // namespace kestrune::server
