// SDLException's constructors.
#include "orvex/system/exception.hpp"

#include <SDL.h>

namespace orvex {

namespace {
std::string lastError() {
    // Copied at once into the message, so later SDL2 calls cannot change it.
    const char* text = SDL_GetError();
    // Null becomes an empty message, never a std::string built from null.
    return text ? std::string(text) : std::string();
}
} // namespace

SDLException::SDLException() : std::runtime_error(lastError()) {}

SDLException::SDLException(const std::string& msg) : std::runtime_error(msg) {}

} // namespace orvex
