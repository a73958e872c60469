// The system descriptor behind an SDL2_net connection, and the calls on it that SDL2_net does
// not offer: a send that never blocks and a look at whether the peer has closed.
#pragma once

#include "orvex/ext/net.hpp"

#include <cstddef>
#include <span>

namespace orvex::net {

// The descriptor of the connected socket `soc`: the one stream socket of the process whose
// peer is the address SDL2_net reports for it. SDL2_net does not hand it out, and a guess
// at its layout could break with any version. Raises SDLNetException when no descriptor or
// more than one fits. Looks through the process's descriptors: to be called once, after the
// connect, not in a loop.
int descriptorOf(const TCPSocket& soc);

// Hands as many bytes of `data` to the connection `fd` as it takes at once, without waiting:
// 0 when it takes none for now. A failed send raises SDLNetException with the reason, as
// TCPSocket::rawSend does.
std::size_t sendNow(int fd, std::span<const char> data);

// Whether the peer of the connection `fd` has closed it or reset it.
bool peerClosed(int fd);

} // namespace orvex::net
