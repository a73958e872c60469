// DescriptorsBefore, sendNow and peerClosed on a connection's system descriptor.
#include "orvex/ext/descriptor.hpp"

#include "orvex/ext/descriptor_limit.hpp"
#include "orvex/ext/transfer_failure.hpp"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>

namespace orvex::net {

namespace {
// Whether `fd` is an IPv4 stream socket whose own address is not `peer`, which would make it
// the accepting end of a connection to `peer`. The own address stays readable after a reset,
// unlike the peer's.
bool isConnectingSocket(int fd, const IPaddress& peer) {
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM)
        return false;
    // A longer address of another family is cut short, its family still told.
    sockaddr_in own{};
    socklen_t size = sizeof own;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &size) != 0 ||
        own.sin_family != AF_INET)
        return false;
    // SDL2_net speaks IPv4 only and keeps both numbers in network byte order.
    return own.sin_addr.s_addr != peer.host || own.sin_port != peer.port;
}
} // namespace

std::vector<DescriptorsBefore::Open> DescriptorsBefore::openNow(int limit) {
    std::vector<Open> open;
    for (int fd : openDescriptorsBelow(limit)) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) open.push_back({fd, st.st_dev, st.st_ino, st.st_mode});
    }
    return open;
}

DescriptorsBefore::DescriptorsBefore() : limit_(selectableLimit()), open_(openNow(limit_)) {
    if (open_.size() >= static_cast<std::size_t>(limit_))
        throw SDLNetException("No descriptor is left for the connection: all " +
                              std::to_string(limit_) + " below the limit are open");
}

int DescriptorsBefore::newConnection(const TCPSocket& soc) const {
    const IPaddress* peer = soc.soc ? SDLNet_TCP_GetPeerAddress(soc.soc) : nullptr;
    if (!peer) throw SDLNetException("The socket has no peer and so no connection descriptor");
    int found = -1;
    int count = 0;
    for (const Open& now : openNow(limit_)) {
        const bool known = std::any_of(open_.begin(), open_.end(), [&](const Open& before) {
            return before.fd == now.fd && before.device == now.device && before.inode == now.inode;
        });
        if (!known && S_ISSOCK(now.mode) && isConnectingSocket(now.fd, *peer)) {
            found = now.fd;
            ++count;
        }
    }
    if (count != 1)
        throw SDLNetException("Cannot tell the descriptor of the connection: " +
                              std::to_string(count) + " new stream sockets");
    return found;
}

std::size_t sendNow(int fd, std::span<const char> data) {
    // The peer's end comes back as EPIPE, not as SIGPIPE.
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<std::size_t>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    throw SDLNetException(transferFailure(nullptr, errno));
}

bool peerClosed(int fd) {
    // POLLRDHUP reports the peer's end even behind bytes not yet read. The portable looks
    // differ there: a peeking recv sees those bytes first, and POLLHUP waits for both
    // directions to be shut.
    pollfd state{fd, POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

} // namespace orvex::net
