// A 32-bit ARGB picture to draw into and save as a BMP with its alpha.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

namespace mkassets {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Mixes `over` onto `under` by the weight t (0 keeps under, 1 gives over).
Rgba mix(Rgba under, Rgba over, double t);

class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int w() const { return w_; }
    int h() const { return h_; }
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c); // clipped
    void fill(int x, int y, int w, int h, Rgba c);
    void ellipse(int cx, int cy, int rx, int ry, Rgba c);
    void save(const std::string& path) const;

private:
    int w_, h_;
    SDL_Surface* s_;
};

} // namespace mkassets
