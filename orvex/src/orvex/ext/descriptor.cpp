// descriptorOf, sendNow and peerClosed on a connection's system descriptor.
#include "orvex/ext/descriptor.hpp"

#include "orvex/ext/transfer_failure.hpp"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace orvex::net {

namespace {
bool isStreamSocketTo(int fd, const IPaddress& peer) {
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return false;
    // SDL2_net speaks IPv4 only and keeps both numbers in network byte order.
    return address.sin_family == AF_INET && address.sin_addr.s_addr == peer.host &&
           address.sin_port == peer.port;
}
} // namespace

int descriptorOf(const TCPSocket& soc) {
    const IPaddress* peer = soc.soc ? SDLNet_TCP_GetPeerAddress(soc.soc) : nullptr;
    if (!peer) throw SDLNetException("The socket has no peer and so no connection descriptor");
    DIR* open = ::opendir("/proc/self/fd");
    if (!open) throw SDLNetException("Cannot list the descriptors of the process");
    int found = -1;
    int matches = 0;
    while (const dirent* entry = ::readdir(open)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(open)) continue;
        if (isStreamSocketTo(static_cast<int>(fd), *peer)) {
            found = static_cast<int>(fd);
            ++matches;
        }
    }
    ::closedir(open);
    if (matches != 1)
        throw SDLNetException("Cannot tell the descriptor of the connection: " +
                              std::to_string(matches) + " sockets lead to its peer");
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
    pollfd state{fd, POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

} // namespace orvex::net
