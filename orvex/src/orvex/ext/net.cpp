// TCPSocket, addresses and SDL2_net start-up.
#include "orvex/ext/net.hpp"

#include "orvex/ext/transfer_failure.hpp"
#include "orvex/system/printable.hpp"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace orvex::net {

namespace {
std::string lastNetError() {
    const char* text = SDLNet_GetError();
    return text ? std::string(text) : std::string();
}

// A host name from the console in double quotes, the quote and the backslash escaped too,
// so that the report shows exactly what was typed.
std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += printable(text, "\"\\");
    out += '"';
    return out;
}

int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw SDLNetException("Too much data at once");
    return static_cast<int>(size);
}
} // namespace

SDLNetException::SDLNetException() : SDLException(lastNetError()) {}

SDLNetException::SDLNetException(const std::string& s) : SDLException(s) {}

void initNet() {
#ifdef SIGPIPE
    // A send to a vanished peer must come back as a short send, which rawSend reports,
    // whether or not this SDL2_net version sees to that itself.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (SDLNet_Init() != 0) throw SDLNetException();
}

IPaddress resolve(const std::string& host, std::uint16_t port) {
    IPaddress adr{};
    if (SDLNet_ResolveHost(&adr, host.c_str(), port) != 0)
        throw SDLNetException("Cannot resolve host " + quoted(host));
    // SDL2_net opens a listening socket on every interface for these two instead of
    // connecting, and a failed resolution leaves the second behind as well.
    if (adr.host == INADDR_ANY)
        throw SDLNetException("Cannot connect to host " + quoted(host) +
                              ": the any-address names no server");
    if (adr.host == INADDR_NONE)
        throw SDLNetException("Cannot connect to host " + quoted(host) +
                              ": the broadcast address names no server");
    return adr;
}

IPaddress server(std::uint16_t port) {
    IPaddress adr{};
    SDLNet_ResolveHost(&adr, nullptr, port);
    return adr;
}

TCPSocket TCPSocket::open(IPaddress adr) {
    TCPsocket tcps = SDLNet_TCP_Open(&adr);
    if (!tcps) throw SDLNetException();
    return TCPSocket(tcps);
}

TCPSocket TCPSocket::accept() const {
    // SDL2_net returns null both when nothing is pending and when accept() fails; only errno
    // tells them apart. A connection dropped before it was taken leaves nothing pending too.
    SDL_ClearError();
    errno = 0;
    TCPsocket tcps = SDLNet_TCP_Accept(soc);
    const int error = errno;
    if (tcps || error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED || error == EINTR)
        return TCPSocket(tcps);
    const std::string reason = error ? std::strerror(error) : lastNetError();
    throw SDLNetException("Cannot accept a connection (" + reason + ")");
}

void TCPSocket::rawSend(std::span<const char> data) const {
    int length = checkedLength(data.size());
    // Cleared first, so that a text found after a failure belongs to this very call.
    SDL_ClearError();
    errno = 0;
    const int sent = SDLNet_TCP_Send(soc, data.data(), length);
    const int error = errno;
    if (sent < length) throw SDLNetException(transferFailure(SDLNet_GetError(), error));
}

std::span<char> TCPSocket::rawReceive(std::span<char> buffer) const {
    const int length = checkedLength(buffer.size());
    SDL_ClearError();
    errno = 0;
    const int n = SDLNet_TCP_Recv(soc, buffer.data(), length);
    const int error = errno;
    if (n < 0) throw SDLException(transferFailure(SDL_GetError(), error));
    return buffer.first(static_cast<std::size_t>(n));
}

std::vector<char> TCPSocket::rawReceive() const {
    std::vector<char> area(512);
    area.resize(rawReceive(std::span<char>(area)).size());
    return area;
}

void TCPSocket::close() {
    if (soc) SDLNet_TCP_Close(soc);
    soc = nullptr;
}

} // namespace orvex::net
