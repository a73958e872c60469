// Limits that both programs share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune {

// The most players one match takes. The server waits on every player connection in one
// SDL2_net socket set, which is select()-based: a descriptor at FD_SETSIZE (1024) or above
// aborts the program. Beside the players' connections the server holds the console, the
// listening socket and descriptors of SDL's own, so a round 1000 leaves room for those. At
// start-up the server also checks the count against the descriptors that it can have.
inline constexpr std::int32_t maxPlayers = 1000;

// The most bytes of configuration text one match carries: every line as the server sends it,
// joined. The default configuration is well under 1 KiB. The client refuses a longer text as
// it arrives, so no server can grow it without bound, and the server refuses a file that
// would give one.
inline constexpr std::size_t maxConfigBytes = 64 * 1024;

} // namespace kestrune
