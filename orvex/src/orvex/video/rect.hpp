// Rectangle operations on SDL_Rect; header-only so that code without SDL started can use them.
#pragma once

#include <SDL_rect.h>
#include <cstdint>

namespace orvex {

constexpr int width(SDL_Rect r) {
    return r.w;
}
constexpr int height(SDL_Rect r) {
    return r.h;
}

// `relative` placed in the coordinates of `origin`: only the origin's position counts.
// The additions wrap in 32 bits.
constexpr SDL_Rect absolute(SDL_Rect origin, SDL_Rect relative) {
    auto add = [](int a, int b) {
        return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    return SDL_Rect{add(origin.x, relative.x), add(origin.y, relative.y), width(relative),
                    height(relative)};
}

} // namespace orvex
