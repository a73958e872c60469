// transferFailure: a closed connection named as such, any other reason as the system gives it.
#include "orvex/ext/transfer_failure.hpp"

#include <cerrno>
#include <cstring>

namespace orvex::net {

std::string transferFailure(const char* text, int error) {
    if (text && *text) return text;
    if (error == EPIPE || error == ECONNRESET || error == ENOTCONN)
        return std::string("Connection closed (") + std::strerror(error) + ")";
    return error ? std::strerror(error) : "Transfer failed";
}

} // namespace orvex::net
