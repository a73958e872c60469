// SDLException: the failure of an SDL2 call, carrying SDL2's error text unless given one.
#pragma once

#include <stdexcept>
#include <string>

namespace orvex {

class SDLException : public std::runtime_error {
public:
    // The message is SDL2's last error text at the moment of construction (empty if none).
    SDLException();
    explicit SDLException(const std::string& msg);
};

} // namespace orvex
