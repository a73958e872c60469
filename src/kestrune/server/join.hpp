// Joining: the one-at-a-time hand-shake of the players and the start-up requests.
#pragma once

#include "orvex/ext/net.hpp"

#include <cstdint>
#include <string_view>

namespace kestrune::server {

// Accepts and hand-shakes every player on `port`, fills `socs` and builds `set`; the
// listening socket exists only while this runs.
void acceptPlayers();

// Answers the requests arriving on `soc` and returns the first other message, a view of the
// receive buffer. `plrIndex` is what "me?" answers; -1 makes "me?" a failure.
std::string_view answer(const orvex::net::TCPSocket& soc, std::int32_t plrIndex);

// Sends the configuration lines read at start-up, one message per line, then ".".
void sendConfig(const orvex::net::TCPSocket& soc);

} // namespace kestrune::server
