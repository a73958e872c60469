// The 2-D renderer of a window: creating it, its draw colour and filled rectangles.
#pragma once

#include "orvex/video/color.hpp"

#include <SDL_rect.h>
#include <SDL_render.h>
#include <cstdint>

namespace orvex {

// The first rendering driver that supports `flags`. A null renderer is handed back as it is.
SDL_Renderer* createRenderer(SDL_Window* window, std::uint32_t flags);

// Sets the draw colour, alpha 255, and returns `r` so that a drawing call can follow on it.
// A colour that SDL2 rejects is ignored.
SDL_Renderer* setColor(SDL_Renderer* r, Color color);

// Fills `rect` with the draw colour; a fill that SDL2 rejects is ignored.
void fillRect(SDL_Renderer* renderer, SDL_Rect rect);

} // namespace orvex
