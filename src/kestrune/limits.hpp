// Limits that both programs share.
#pragma once

#include <cstdint>

namespace kestrune {

// The most players one match takes. The server waits on every player connection in one
// SDL2_net socket set, which is select()-based: a descriptor at FD_SETSIZE (1024) or above
// aborts the program. Beside the players' connections the server holds the console, the
// listening socket and descriptors of SDL's own, so a round 1000 leaves room for those.
inline constexpr std::int32_t maxPlayers = 1000;

} // namespace kestrune
