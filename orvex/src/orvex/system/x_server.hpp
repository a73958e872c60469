// Whether an X server answers where a DISPLAY value points, told without linking Xlib.
#pragma once

#include <chrono>
#include <string_view>

namespace orvex {

// Whether an X server answers where Xlib would connect for `display`, "[host]:N[.S]": for the
// host "unix" at the Unix socket /tmp/.X11-unix/XN, in the abstract namespace first and then
// in the file system; for an empty host there, and then at TCP port 6000 + N of "localhost";
// for any other host at TCP port 6000 + N there. A server answers when it takes a connection
// and replies to the opening of a session, whether it admits the client or not; a listener
// that takes connections and says nothing, as a proxy may, is none. The attempts together
// wait at most `patience` for connections and replies; a host name is looked up by the
// system's resolver, as Xlib looked it up just before. False for a value of any other form
// (DECnet's "host::N", a protocol prefix, no number).
bool xServerAnswers(std::string_view display,
                    std::chrono::milliseconds patience = std::chrono::seconds(1));

} // namespace orvex
