// What a client window should show once a match without input has settled: the world stepped
// with the game core from the default match's files, and the camera that followed the own
// player there.
#pragma once

#include "kestrune/game/fint.hpp"
#include "kestrune/game/world.hpp"
#include "orvex/video/color.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestrune::testing {

struct ExpectedView {
    game::World world;
    game::IVec cam;
};

// `players` players as the hand-shake makes them, seeded with `seed`, configured from the
// directory's game.txt and loaded with its map records, after `ticks` ticks without input;
// the camera adjusted at every state from the first to the last, as the passes do.
ExpectedView settle(const std::filesystem::path& matchDir, int players, std::int32_t myself,
                    std::uint32_t seed, int ticks);

// Whether two views would be drawn alike: boxes, eyes, blink, HUD values, things, camera.
bool drawnAlike(const ExpectedView& a, const ExpectedView& b);

// A picture with the alpha in the top byte of each 32-bit pixel, as the client loads it.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<orvex::Color> colors;
    std::vector<std::uint8_t> alpha;

    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w + x); }
};
Picture readPicture(const std::filesystem::path& bmp);

} // namespace kestrune::testing
