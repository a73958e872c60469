// Creating the window. A null window is handed back as it is: the first operation that
// checks its result reports the failure.
#pragma once

#include <SDL_video.h>
#include <cstdint>
#include <string>

namespace orvex {

SDL_Window* createWindow(const std::string& name, int x, int y, int width, int height,
                         std::uint32_t flags);

// createWindow centred on both axes.
SDL_Window* createCenteredWindow(const std::string& name, int width, int height,
                                 std::uint32_t flags);

} // namespace orvex
