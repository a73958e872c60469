// BMP pictures: loading them into surfaces and turning surfaces into textures.
// The caller owns what these return.
#pragma once

#include <SDL_render.h>
#include <SDL_surface.h>
#include <string>

namespace orvex {

// The picture in the BMP file `filename`; never null. A file that cannot be opened or read
// raises SDLException("Failed to load Bitmap"), naming neither the file nor SDL2's error.
SDL_Surface* loadBMP(const std::string& filename);

// A texture of `surface` on `renderer`; never null, the surface stays the caller's.
// Raises SDLException with SDL2's error text of the failed call.
SDL_Texture* fromSurface(SDL_Renderer* renderer, SDL_Surface* surface);

} // namespace orvex
