// The client's messages to and from the server: sends and receives that wait in slices, and
// a quit signal that ends them.
#pragma once

#include "kestrune/client/session.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune::client {

// One whole message from the server, waiting in slices of `sliceMs` (ServerWait). Nothing
// once a quit signal has been seen and the grace passes without the message, or the server
// closes the connection: the player asked to leave, so the server's going is no failure.
// Without a signal a closed connection fails as in net::receiveStr.
std::optional<std::string_view> receiveFromServer(Session& session, std::uint32_t sliceMs);

// Sends `msg` to the server on its descriptor, waiting in slices of `sliceMs` while the
// connection takes no more bytes. False in the same cases as receiveFromServer gives nothing.
bool sendToServer(Session& session, std::string_view msg, std::uint32_t sliceMs);

} // namespace kestrune::client
