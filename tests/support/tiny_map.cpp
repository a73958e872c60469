// writeTinyMap.
#include "support/tiny_map.hpp"

#include <SDL.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace kestrune::testing {

void writeTinyMap(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "maps");
    // Each of the seven pictures is a 4 x 4 ARGB surface filled with opaque grey (alpha FF, each
    // channel 80). The surface is freed before the save result is checked, so a failed save does
    // not leak it.
    for (const char* name : {"maps/tiny.fg.bmp", "maps/tiny.p2.bmp", "maps/tiny.p5.bmp", "l.bmp",
                             "r.bmp", "winner.bmp", "loser.bmp"}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) throw std::runtime_error(std::string("no picture: ") + SDL_GetError());
        SDL_FillRect(s, nullptr, 0xFF808080u);
        const int saved = SDL_SaveBMP(s, (dir / name).c_str());
        SDL_FreeSurface(s);
        if (saved != 0)
            throw std::runtime_error(std::string("cannot save ") + name + ": " + SDL_GetError());
    }
    // The stream is opened in binary mode, so the records keep their CRLF line ends exactly as
    // written.
    std::ofstream(dir / "maps/tiny.txt", std::ios::binary) << "c:10|20|30|0\r\nb:0|300|800|20\r\n";
}

} // namespace kestrune::testing
