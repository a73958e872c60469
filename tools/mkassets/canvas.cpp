// Canvas: pixel access on an ARGB8888 surface and saving it.
#include "canvas.hpp"

#include <stdexcept>

namespace mkassets {

// Each channel, alpha included, moves from under toward over by t, and adding 0.5 before
// truncation rounds, e.g. 0 to 255 at t 0.5 gives 127.5 + 0.5, so 128.
Rgba mix(Rgba under, Rgba over, double t) {
    auto m = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(a + (b - a) * t + 0.5);
    };
    return {m(under.r, over.r), m(under.g, over.g), m(under.b, over.b), m(under.a, over.a)};
}

// A failed surface creation throws SDL's error text, so a constructed Canvas always owns a surface
// that the destructor frees.
Canvas::Canvas(int w, int h)
    : w_(w), h_(h), s_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (!s_) throw std::runtime_error(SDL_GetError());
    // Pixel value 0 has alpha 0, so every canvas starts fully transparent.
    SDL_FillRect(s_, nullptr, 0);
}

Canvas::~Canvas() {
    SDL_FreeSurface(s_);
}

Rgba Canvas::get(int x, int y) const {
    // pitch is in bytes, so dividing by 4 gives the row stride in 32-bit pixels; unlike set, get
    // does not clip, so x and y must lie inside the canvas.
    auto* row = static_cast<const std::uint32_t*>(s_->pixels) + y * (s_->pitch / 4);
    std::uint32_t p = row[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
}

void Canvas::set(int x, int y, Rgba c) {
    // Writes outside the canvas are dropped, which lets fill and ellipse reach past the edges.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    auto* row = static_cast<std::uint32_t*>(s_->pixels) + y * (s_->pitch / 4);
    row[x] = std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

void Canvas::fill(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c);
}

// Every pixel of the bounding box whose normalised squared distance is at most 1 is painted, so
// the outline pixels at exactly rx or ry are included.
void Canvas::ellipse(int cx, int cy, int rx, int ry, Rgba c) {
    for (int j = -ry; j <= ry; ++j)
        for (int i = -rx; i <= rx; ++i)
            if (double(i) * i / (double(rx) * rx) + double(j) * j / (double(ry) * ry) <= 1.0)
                set(cx + i, cy + j, c);
}

void Canvas::save(const std::string& path) const {
    if (SDL_SaveBMP(s_, path.c_str()) != 0)
        throw std::runtime_error("Cannot write " + path + ": " + SDL_GetError());
}

} // namespace mkassets
