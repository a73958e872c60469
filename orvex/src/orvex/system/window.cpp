// Window creation.
#include "orvex/system/window.hpp"

namespace orvex {

SDL_Window* createWindow(const std::string& name, int x, int y, int width, int height,
                         std::uint32_t flags) {
    // Returned unchecked: on failure SDL_CreateWindow gives null and leaves its reason in
    // SDL_GetError.
    return SDL_CreateWindow(name.c_str(), x, y, width, height, flags);
}

SDL_Window* createCenteredWindow(const std::string& name, int width, int height,
                                 std::uint32_t flags) {
    // The same centred position for x and y; name, size and flags pass through unchanged.
    return createWindow(name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
}

} // namespace orvex
