// Keeping blocking calls alive across the quit signals that SDL2 catches.
#pragma once

namespace orvex {

// SDL2 catches SIGINT and SIGTERM to turn them into a quit event, but installs its handlers
// without SA_RESTART, so a signal makes a blocked receive or send fail with EINTR, which
// SDL2_net does not recover from. Installs the handlers found for these two signals again,
// with SA_RESTART. A signal left at its default or ignored (a program that told SDL2 to keep
// its hands off the signals) stays as it is. To be called right after SDL_Init.
void restartCallsAfterQuitSignals();

} // namespace orvex
