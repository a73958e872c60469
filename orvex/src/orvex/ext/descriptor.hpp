// The system descriptor behind an SDL2_net connection, and the calls on it that SDL2_net does
// not offer: a send that never blocks and a look at whether the peer has closed.
#pragma once

#include "orvex/ext/net.hpp"

#include <cstddef>
#include <span>
#include <sys/types.h>
#include <vector>

namespace orvex::net {

// SDL2_net does not hand out the descriptor of a connection, and a guess at its layout could
// break with any version. The descriptors open before a TCPSocket::open, compared with those
// open after it, tell it instead: the open creates exactly one IPv4 stream socket. Made right
// before the open; only the numbers that a socket set can take (selectableLimit) are looked at.
// Another thread of the process that opens a socket meanwhile makes the answer ambiguous,
// except the accepting end of this very connection (a server in the same process).
class DescriptorsBefore {
public:
    // Raises SDLNetException when no number is free for the connection's socket.
    DescriptorsBefore();

    // The descriptor of the connection `soc` opened since. Raises SDLNetException unless exactly
    // one new IPv4 stream socket is open whose own address is not the peer's of `soc`.
    int newConnection(const TCPSocket& soc) const;

private:
    struct Open {
        int fd;
        dev_t device;
        ino_t inode;
        mode_t mode;
    };
    static std::vector<Open> openNow(int limit);

    int limit_;
    // By number; a number closed and taken again meanwhile has another inode.
    std::vector<Open> open_;
};

// Hands as many bytes of `data` to the connection `fd` as it takes at once, without waiting:
// 0 when it takes none for now. A failed send raises SDLNetException with the reason, as
// TCPSocket::rawSend does.
std::size_t sendNow(int fd, std::span<const char> data);

// Whether the peer of the connection `fd` has closed it or reset it.
bool peerClosed(int fd);

} // namespace orvex::net
