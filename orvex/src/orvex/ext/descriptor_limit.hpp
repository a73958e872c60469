// The descriptor limit that SDL2_net's socket sets can live with, and the descriptors that
// are open below it.
#pragma once

#include <vector>

namespace orvex::net {

// SDL2_net's socket sets wait with select(), which cannot take a descriptor of FD_SETSIZE or
// more: the C library aborts the program instead. A new descriptor always takes the lowest
// free number below the soft limit, so a soft limit of at most FD_SETSIZE keeps every socket
// within select()'s range. Raises the soft limit toward the hard one, or lowers it, to the
// smaller of the hard limit and FD_SETSIZE, and returns it. Descriptors that are open at or
// above it stay open. Raises std::system_error when the limit cannot be read or set.
int fitDescriptorLimitToSelect();

// The soft descriptor limit, but at most FD_SETSIZE: the numbers that a socket in a socket
// set can have.
int selectableLimit();

// The open descriptors below `limit`, ascending, found by asking each number (no /proc).
std::vector<int> openDescriptorsBelow(int limit);

} // namespace orvex::net
