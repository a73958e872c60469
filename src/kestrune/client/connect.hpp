// The client's start-up: the console dialogue for the server's address, the connection and
// the hand-shake that fills the world before any window exists.
#pragma once

#include "kestrune/client/session.hpp"

#include <iosfwd>
#include <string_view>

namespace kestrune::client {

// Host and port of an address answer "host[:port]"; an empty host is the local machine.
// A port text that is not an unsigned 16-bit number fails.
struct Address {
    std::string host;
    std::uint16_t port;
};
Address parseAddress(std::string_view answer, std::uint16_t defaultPort);

// Asks for the address on `out` / `in`, connects, makes the socket set, asks "count?", "me?",
// "seed?" and "config?", applies the configuration and sends "ok". Console and server text
// in its lines is escaped. A configuration text over maxConfigBytes raises ProtocolException
// as soon as it passes the bound. A quit signal raises QuitException: at once at the console
// prompt or in the connect, in a wait for the server once the grace has passed unanswered or
// the server has closed the connection.
void connect(Session& session, std::istream& in, std::ostream& out);

} // namespace kestrune::client
