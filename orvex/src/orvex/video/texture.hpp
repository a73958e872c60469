// Sizes of textures and copying them, unscaled, onto the renderer.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

namespace orvex {

// The texture's size as SDL2 reports it; a failed query raises SDLException.
int width(SDL_Texture* texture);
int height(SDL_Texture* texture);

// Copies the part `src` of the texture with its top-left corner at (x, y), at the size of
// `src`: a copy never scales. Raises SDLException when SDL2 fails.
void renderCopy(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Rect src, int x, int y);

// Copies the whole texture at its own size, asked of SDL2 at every call.
void renderCopy(SDL_Renderer* renderer, SDL_Texture* texture, int x, int y);

} // namespace orvex
