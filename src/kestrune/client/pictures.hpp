// The client's picture state: the textures of the map and the shared pictures, and the
// background colour, filled once by the map loader and read by the drawing.
#pragma once

#include "orvex/video/color.hpp"

#include <SDL.h>

namespace kestrune::client {

struct Pictures {
    SDL_Texture* foreground = nullptr;
    SDL_Texture* parallax2 = nullptr;
    SDL_Texture* parallax5 = nullptr;
    SDL_Texture* lookLeft = nullptr;
    SDL_Texture* lookRight = nullptr;
    SDL_Texture* win = nullptr;
    SDL_Texture* lose = nullptr;
    orvex::Color globalBgColor{0, 0, 0};
};

} // namespace kestrune::client
