// One frame of the match: the layers, the players, the things and the HUD. Nothing here
// clears or presents the renderer, and the world is only read.
#pragma once

#include "kestrune/client/pictures.hpp"
#include "kestrune/game/fint.hpp"
#include "kestrune/game/world.hpp"

#include <SDL.h>
#include <cstdint>

namespace kestrune::client {

// The size of the window and of every frame drawn into it.
inline constexpr int viewW = 800;
inline constexpr int viewH = 600;

// Draws the scene as seen from `cam` (the world point at the window's top-left corner), then
// the HUD. `ticks` is the millisecond clock (SDL_GetTicks) that times the match-point blink.
void draw(SDL_Renderer* display, game::IVec cam, const game::World& world, const Pictures& pics,
          std::uint32_t ticks);

// The HUD in window coordinates: hit points, ammunition, own colour, score bars and the end
// picture. An own index that names no player raises std::out_of_range.
void drawHUD(SDL_Renderer* display, const game::World& world, const Pictures& pics,
             std::uint32_t ticks);

} // namespace kestrune::client
