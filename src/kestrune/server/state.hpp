// The server program's state: the player connections, their socket set, the seed and the
// configuration.
#pragma once

#include "orvex/ext/net.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::server {

// One slot per player, by player index; a slot holds no socket until its player's "ok".
inline std::vector<orvex::net::TCPSocket> socs;

// Every player connection, made once all have joined.
inline SDLNet_SocketSet set = nullptr;

inline std::uint32_t seed = 0;

inline std::string configFileName;

// The configuration file's lines as every player receives them, read once at start-up.
inline std::vector<std::string> config;

// Frees the set and closes every player connection; a slot that holds none stays empty.
inline void closeConnections() {
    if (set) SDLNet_FreeSocketSet(set);
    set = nullptr;
    for (orvex::net::TCPSocket& soc : socs)
        soc.close();
}

} // namespace kestrune::server
