// A window-sized frame drawn by SDL's software renderer into a surface, without a display:
// the dummy video driver is selected, and the pixels can be read back from `surface`.
#pragma once

#include "kestrune/client/draw.hpp"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kestrune::testing {

struct SoftwareView {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    // Call through ASSERT_NO_FATAL_FAILURE.
    void open() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, client::viewW, client::viewH, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }

    // Destroying the renderer also destroys the textures made for it.
    void close() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace kestrune::testing
