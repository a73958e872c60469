// Whether the player connections fit the descriptors that the server can have.
#pragma once

#include <cstddef>

namespace kestrune::server {

// Makes the room for descriptors that the server can have within select()'s range
// (orvex::net::fitDescriptorLimitToSelect) and refuses `players` connections that still do not
// fit in it beside the descriptors open now, with a message that names the limit and the count.
// To be called before the server listens.
void checkDescriptorRoom(std::size_t players);

} // namespace kestrune::server
