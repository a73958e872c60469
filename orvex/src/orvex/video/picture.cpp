// loadBMP and fromSurface.
#include "orvex/video/picture.hpp"

#include "orvex/system/exception.hpp"

#include <SDL_rwops.h>

namespace orvex {

SDL_Surface* loadBMP(const std::string& filename) {
    // The free-source flag makes SDL2 close the stream, also when the file is no BMP.
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromFile(filename.c_str(), "rb"), 1);
    if (!surface) throw SDLException("Failed to load Bitmap");
    return surface;
}

SDL_Texture* fromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) throw SDLException();
    return texture;
}

} // namespace orvex
