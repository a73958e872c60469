// acceptPlayers, answer and sendConfig.
#include "kestrune/server/join.hpp"

#include "kestrune/net.hpp"
#include "kestrune/server/state.hpp"
#include "kestrune/text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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

std::runtime_error openFailure(int error) {
    return std::runtime_error("Cannot open file `" + configFileName + "' in mode `rb' (" +
                              std::strerror(error) + ")");
}

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

void acceptPlayers() {
    ListeningSocket serverSoc{TCPSocket::open(orvex::net::server(net::port))};
    PendingSet pending;
    if (!pending.set || SDLNet_TCP_AddSocket(pending.set, serverSoc.soc.soc) == -1)
        throw orvex::net::SDLNetException();
    for (std::int32_t joined = 0; joined < static_cast<std::int32_t>(socs.size()); ++joined) {
        Joining player{nextConnection(serverSoc.soc, pending.set)};
        std::puts("Answering");
        std::string_view closing = answer(player.soc, joined);
        if (closing != "ok")
            throw std::runtime_error("Player " + std::to_string(joined) +
                                     " ended the hand-shake with \"" + printableText(closing) +
                                     "\" instead of \"ok\"");
        std::puts("Ok connection");
        socs[static_cast<std::size_t>(joined)] = player.join();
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
    std::unique_ptr<std::FILE, CloseFile> config(std::fopen(configFileName.c_str(), "rb"));
    if (!config) throw openFailure(errno);
    std::string line;
    bool readAny = false;
    for (int c; (c = std::fgetc(config.get())) != EOF;) {
        readAny = true;
        if (c == '\n') {
            net::sendStr(line, soc);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
            // A line that no frame can carry fails here, in sendStr, before anything is sent:
            // the rest of it is never read (a file without line ends may have no end at all).
            if (line.size() > net::buffer.size()) net::sendStr(line, soc);
        }
    }
    if (std::ferror(config.get())) {
        // Opening a directory for reading succeeds on some systems; only the read fails.
        if (!readAny) throw openFailure(errno);
        throw std::runtime_error("Cannot read file `" + configFileName + "'");
    }
    if (!line.empty()) net::sendStr(line, soc);
    net::sendStr(".", soc);
}

} // namespace kestrune::server
