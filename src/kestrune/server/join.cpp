// acceptPlayers, answer and sendConfig.
#include "kestrune/server/join.hpp"

#include "kestrune/net.hpp"
#include "kestrune/server/state.hpp"
#include "kestrune/text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestrune::server {

using orvex::net::TCPSocket;

namespace {
// Closes the listening socket however acceptPlayers ends.
struct ListeningSocket {
    TCPSocket soc;
    ~ListeningSocket() { soc.close(); }
};

// The set that the listening socket waits in, freed however acceptPlayers ends.
struct PendingSet {
    SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
    ~PendingSet() {
        if (set) SDLNet_FreeSocketSet(set);
    }
};

// A connection whose hand-shake has not ended in "ok": closed if it never joins.
struct Joining {
    TCPSocket soc;
    ~Joining() { soc.close(); }
    TCPSocket join() { return std::exchange(soc, TCPSocket()); }
};

// Each wait is long, so a server waiting for players makes no wake-ups of its own.
constexpr Uint32 idleWait = 3'600'000;

TCPSocket nextConnection(const TCPSocket& serverSoc, SDLNet_SocketSet pending) {
    for (;;) {
        // A listening socket reads as ready when a connection is pending.
        errno = 0;
        const int ready = SDLNet_CheckSockets(pending, idleWait);
        if (ready < 0)
            throw orvex::net::SDLNetException(std::string("Waiting for players failed (") +
                                              std::strerror(errno) + ")");
        if (ready == 0) continue;
        // Nothing may be pending after all: the connection can be dropped before it is taken.
        if (TCPSocket soc = serverSoc.accept(); soc.soc) return soc;
    }
}

// Why a joining connection is dropped, on one line of standard error.
void dropJoin(std::int32_t player, const std::string& why) {
    const std::string line = "Player " + std::to_string(player) + " did not join (" + why +
                             "); waiting for player " + std::to_string(player) + " again";
    std::fprintf(stderr, "%s\n", orvex::printable(line).c_str());
}

} // namespace

void acceptPlayers() {
    ListeningSocket serverSoc{TCPSocket::open(orvex::net::server(net::port))};
    PendingSet pending;
    if (!pending.set || SDLNet_TCP_AddSocket(pending.set, serverSoc.soc.soc) == -1)
        throw orvex::net::SDLNetException();
    for (std::int32_t joined = 0; joined < static_cast<std::int32_t>(socs.size());) {
        Joining player{nextConnection(serverSoc.soc, pending.set)};
        std::puts("Answering");
        // A connection that fails before its "ok" is that player's alone: it is closed and
        // the next connection gets the same player number. Failures of the server's own are no
        // SDL failures and end it.
        std::string_view closing;
        try {
            closing = answer(player.soc, joined);
        } catch (const orvex::SDLException& e) {
            dropJoin(joined, e.what());
            continue;
        }
        if (closing != "ok") {
            dropJoin(joined, "it ended the hand-shake with \"" + printableText(closing) +
                                 "\" instead of \"ok\"");
            continue;
        }
        std::puts("Ok connection");
        socs[static_cast<std::size_t>(joined++)] = player.join();
        std::puts("Joined");
    }
    set = SDLNet_AllocSocketSet(static_cast<int>(socs.size()));
    if (!set) throw orvex::net::SDLNetException();
    for (const TCPSocket& soc : socs)
        SDLNet_TCP_AddSocket(set, soc.soc);
}

std::string_view answer(const TCPSocket& soc, std::int32_t plrIndex) {
    for (;;) {
        std::string_view str = net::receiveStr(soc);
        if (str == "me?") {
            if (plrIndex == -1) throw std::runtime_error("Dunno plrIndex!");
            net::sendStr(std::to_string(plrIndex), soc);
        } else if (str == "config?") {
            sendConfig(soc);
        } else if (str == "count?") {
            net::sendStr(std::to_string(socs.size()), soc);
        } else if (str == "seed?") {
            net::sendStr(std::to_string(seed), soc);
        } else {
            return str;
        }
    }
}

void sendConfig(const TCPSocket& soc) {
    for (const std::string& line : config)
        net::sendStr(line, soc);
    net::sendStr(".", soc);
}

} // namespace kestrune::server
