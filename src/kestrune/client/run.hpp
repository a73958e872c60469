// The client program's whole run, from SDL's start to the end of the main loop.
#pragma once

#include "kestrune/client/loop.hpp"

namespace kestrune::client {

// Starts SDL and SDL2_net, connects on the console, opens the window, loads the map and runs
// the main loop with `hooks` until the window is closed or a quit signal ends it.
void runClient(PassHooks& hooks);

} // namespace kestrune::client
