// Renderer creation, draw colour and filled rectangles.
#include "orvex/video/renderer.hpp"

namespace orvex {

SDL_Renderer* createRenderer(SDL_Window* window, std::uint32_t flags) {
    return SDL_CreateRenderer(window, -1, flags);
}

SDL_Renderer* setColor(SDL_Renderer* r, Color color) {
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, 255);
    return r;
}

void fillRect(SDL_Renderer* renderer, SDL_Rect rect) {
    SDL_RenderFillRect(renderer, &rect);
}

} // namespace orvex
