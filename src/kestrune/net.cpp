// sendStr and receiveStr.
#include "kestrune/net.hpp"

#include <stdexcept>

namespace kestrune::net {

namespace {
// A receive that delivers nothing means the peer has gone; a caller waiting for a whole
// message must not loop on it.
std::span<char> receiveSome(const orvex::net::TCPSocket& soc, std::span<char> into) {
    auto got = soc.rawReceive(into);
    if (got.empty()) throw orvex::net::SDLNetException("Connection closed");
    return got;
}
} // namespace

void sendStr(std::string_view msg, const orvex::net::TCPSocket& soc) {
    if (msg.size() > buffer.size()) throw std::runtime_error("Too long message");
    const char length = static_cast<char>(static_cast<unsigned char>(msg.size()));
    soc.rawSend(std::span<const char>(&length, 1));
    soc.rawSend(std::span<const char>(msg.data(), msg.size()));
}

std::string_view receiveStr(const orvex::net::TCPSocket& soc) {
    char length = 0;
    receiveSome(soc, std::span<char>(&length, 1));
    std::span<char> result(buffer.data(), static_cast<unsigned char>(length));
    // Each read asks only for what is still missing, so no byte of the next frame is taken.
    for (std::size_t filled = 0; filled < result.size();)
        filled += receiveSome(soc, result.subspan(filled)).size();
    return std::string_view(result.data(), result.size());
}

} // namespace kestrune::net
