// The client's per-program state: the simulated world, the pictures, the map name and the
// connection to the server with its socket set.
#pragma once

#include "kestrune/client/pictures.hpp"
#include "kestrune/game/world.hpp"
#include "orvex/ext/net.hpp"

#include <SDL_net.h>
#include <stdexcept>
#include <string>

namespace kestrune::client {

struct Session {
    game::World world;
    Pictures pictures;
    std::string globalMapName = "map1";
    orvex::net::TCPSocket serverSoc;
    SDLNet_SocketSet set = nullptr;
};

// A server that breaks the protocol: a bad hand-shake answer or relayed message.
class ProtocolException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestrune::client
