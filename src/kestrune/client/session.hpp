// The client's per-program state: the simulated world, the pictures, the map name, the
// connection to the server with its socket set and descriptor, and the end of the grace
// after a quit signal.
#pragma once

#include "kestrune/client/pictures.hpp"
#include "kestrune/game/world.hpp"
#include "orvex/ext/net.hpp"

#include <SDL_net.h>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrune::client {

struct Session {
    game::World world;
    Pictures pictures;
    std::string globalMapName = "map1";
    orvex::net::TCPSocket serverSoc;
    SDLNet_SocketSet set = nullptr;
    // The system descriptor of serverSoc, for the sends that wait in slices.
    int serverFd = -1;
    // Set by the first wait that sees a quit signal: the server's bytes count until then.
    std::optional<std::chrono::steady_clock::time_point> quitDeadline;
};

// A server that breaks the protocol: a bad hand-shake answer or relayed message.
class ProtocolException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A quit signal that ends the client before its match: at a console prompt, or in the
// hand-shake once the server has stayed silent through the grace. In the main loop a quit is
// a normal end instead.
class QuitException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestrune::client
