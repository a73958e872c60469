// The message of a failed transfer on a connection, shared by the sends, the receives and the
// waits for them.
#pragma once

#include <string>

namespace orvex::net {

// SDL2_net reports a failed transfer or wait by its result alone, without an error text; the
// system's reason `error` (an errno value) then stands in, so that a vanished peer reads as such
// and not as an empty message. `text` is the library's error text, used when it has one.
std::string transferFailure(const char* text, int error);

} // namespace orvex::net
