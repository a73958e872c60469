// Whether an X server listens where a DISPLAY value points, told without linking Xlib.
#pragma once

#include <chrono>
#include <string_view>

namespace orvex {

// Whether something accepts a stream connection where Xlib would connect for `display`,
// "[host]:N[.S]": for the host "unix" the Unix socket /tmp/.X11-unix/XN, in the abstract
// namespace first and then in the file system; for an empty host the same, and then TCP port
// 6000 + N of "localhost"; for any other host TCP port 6000 + N there. The TCP attempts
// together wait at most `patience` for an answer, so an unreachable host costs no more than
// that; a host name is looked up by the system's resolver, as Xlib looked it up just before.
// False for a value of any other form (DECnet's "host::N", a protocol prefix, no number).
bool xServerListens(std::string_view display,
                    std::chrono::milliseconds patience = std::chrono::seconds(1));

} // namespace orvex
