// The two forms of sendStr and of receiveStr.
#include "kestrune/net.hpp"

#include "orvex/ext/descriptor.hpp"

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

std::optional<std::string_view> receiveFrame(const orvex::net::TCPSocket& soc, ReadWait* wait) {
    char length = 0;
    if (wait && !wait->untilReadable()) return std::nullopt;
    receiveSome(soc, std::span<char>(&length, 1));
    std::span<char> result(buffer.data(), static_cast<unsigned char>(length));
    // Each read asks only for what is still missing, so no byte of the next frame is taken.
    for (std::size_t filled = 0; filled < result.size();) {
        if (wait && !wait->untilReadable()) return std::nullopt;
        filled += receiveSome(soc, result.subspan(filled)).size();
    }
    return std::string_view(result.data(), result.size());
}

bool sendAll(int fd, std::span<const char> data, WriteWait& wait) {
    while (!data.empty()) {
        const std::size_t sent = orvex::net::sendNow(fd, data);
        if (sent == 0 && !wait.untilWritable()) return false;
        data = data.subspan(sent);
    }
    return true;
}

void checkLength(std::string_view msg) {
    if (msg.size() > buffer.size()) throw std::runtime_error("Too long message");
}
} // namespace

void sendStr(std::string_view msg, const orvex::net::TCPSocket& soc) {
    checkLength(msg);
    const char length = static_cast<char>(static_cast<unsigned char>(msg.size()));
    soc.rawSend(std::span<const char>(&length, 1));
    soc.rawSend(std::span<const char>(msg.data(), msg.size()));
}

bool sendStr(std::string_view msg, int fd, WriteWait& wait) {
    checkLength(msg);
    const char length = static_cast<char>(static_cast<unsigned char>(msg.size()));
    return sendAll(fd, std::span<const char>(&length, 1), wait) &&
           sendAll(fd, std::span<const char>(msg.data(), msg.size()), wait);
}

std::string_view receiveStr(const orvex::net::TCPSocket& soc) {
    return *receiveFrame(soc, nullptr);
}

std::optional<std::string_view> receiveStr(const orvex::net::TCPSocket& soc, ReadWait& wait) {
    return receiveFrame(soc, &wait);
}

} // namespace kestrune::net
