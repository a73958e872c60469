// Texture sizes and copies.
#include "orvex/video/texture.hpp"

#include "orvex/system/enforce.hpp"

namespace orvex {

int width(SDL_Texture* texture) {
    int w = 0;
    sdlEnforce(SDL_QueryTexture(texture, nullptr, nullptr, &w, nullptr));
    return w;
}

int height(SDL_Texture* texture) {
    int h = 0;
    sdlEnforce(SDL_QueryTexture(texture, nullptr, nullptr, nullptr, &h));
    return h;
}

// The destination takes the size of src, so src {16, 0, 32, 32} drawn at (100, 50) fills {100, 50,
// 32, 32}.
void renderCopy(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Rect src, int x, int y) {
    const SDL_Rect dst{x, y, src.w, src.h};
    sdlEnforce(SDL_RenderCopy(renderer, texture, &src, &dst));
}

void renderCopy(SDL_Renderer* renderer, SDL_Texture* texture, int x, int y) {
    SDL_Rect src{0, 0, 0, 0};
    // Fills only w and h of src; its origin stays at 0, 0, so the copy covers the whole texture.
    sdlEnforce(SDL_QueryTexture(texture, nullptr, nullptr, &src.w, &src.h));
    renderCopy(renderer, texture, src, x, y);
}

} // namespace orvex
