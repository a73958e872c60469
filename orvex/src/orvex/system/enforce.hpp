// sdlEnforce: turns the -1 failure result of an SDL2 call into an SDLException.
#pragma once

namespace orvex {

// Returns `t` unchanged unless it is exactly -1, SDL2's failure result; then raises
// SDLException with SDL2's last error text. Other negative values are not failures.
int sdlEnforce(int t);

} // namespace orvex
