// TCP sockets over SDL2_net: start-up, addresses, the socket value and its failure kind.
#pragma once

#include "orvex/system/exception.hpp"

#include <SDL_net.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvex::net {

// The failure of an SDL2_net call, carrying SDL2_net's error text unless given one.
class SDLNetException : public SDLException {
public:
    // The message is SDL2_net's last error text at the moment of construction (empty if none).
    SDLNetException();
    explicit SDLNetException(const std::string& s);
};

// Starts SDL2_net. Also makes a write to a connection whose peer has gone fail with an error
// instead of ending the program by SIGPIPE.
void initNet();

// The address of `host` at `port` (host byte order), for connecting. Fails with an
// SDLNetException naming the host when the name cannot be resolved or stands for the
// any-address or the broadcast address, on which a socket would listen instead of connect.
IPaddress resolve(const std::string& host, std::uint16_t port);

// The any-address (every local interface) at `port`: the address a listening socket opens on.
IPaddress server(std::uint16_t port);

// One SDL2_net TCP socket handle. Copies share the handle; nothing closes it implicitly.
struct TCPSocket {
    TCPsocket soc = nullptr;

    TCPSocket() = default;
    explicit TCPSocket(TCPsocket tcps) : soc(tcps) {}

    // Listens on the any-address, connects to any other address (blocking).
    static TCPSocket open(IPaddress adr);

    // The next pending connection of a listening socket; `soc` is null when none is pending.
    // Any other failure (no descriptor left, say) raises SDLNetException with the reason.
    TCPSocket accept() const;

    // Hands every byte of `data` to the connection or fails.
    void rawSend(std::span<const char> data) const;

    // Blocks until bytes or the end of the connection arrive; returns the filled front of
    // `buffer` (empty when the peer has closed the connection).
    std::span<char> rawReceive(std::span<char> buffer) const;

    // The same into a fresh area of 512 bytes, which the caller receives.
    std::vector<char> rawReceive() const;

    void close();
};

} // namespace orvex::net
