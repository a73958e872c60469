// The settled view of a match without input.
#include "expected_view.hpp"

#include "kestrune/client/camera.hpp"
#include "kestrune/client/config.hpp"
#include "kestrune/client/map.hpp"
#include "kestrune/game/tick.hpp"
#include "kestrune/game/weapon.hpp"

#include <SDL.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kestrune::testing {

ExpectedView settle(const std::filesystem::path& matchDir, int players, std::int32_t myself,
                    std::uint32_t seed, int ticks) {
    ExpectedView v;
    game::World& w = v.world;
    // Every player starts as a default Player at spawnPoint holding fireBall.
    w.players.assign(static_cast<std::size_t>(players), game::Player{});
    for (game::Player& p : w.players) {
        p.pos = game::spawnPoint;
        p.acquire(game::fireBall);
    }
    w.myself = myself;
    // Seeded with the client's seed, so the random draws inside game::tick follow the same
    // sequence.
    w.rnd = std::mt19937(seed);

    // The server sends the file line by line without its line feeds; the client joins them.
    std::ifstream file(matchDir / "game.txt", std::ios::binary);
    if (!file) throw std::runtime_error("Cannot read " + (matchDir / "game.txt").string());
    std::string config((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only line feeds are removed; any carriage returns stay in the text.
    std::erase(config, '\n');
    // The map used unless parseConfig sets another name from the config.
    std::string mapName = "map1";
    // The config's console output goes into `quiet`, and any question it asks reads the empty
    // `noAnswer`.
    std::ostringstream quiet;
    std::istringstream noAnswer;
    client::parseConfig(w, config, mapName, quiet, noAnswer);
    const std::string records = (matchDir / "maps" / (mapName + ".txt")).string();
    orvex::Color background;
    client::loadRecords(client::readMapFile(records), records, w, background);

    v.cam = {0, 0};
    // The camera is adjusted before each tick and once more after the last: ticks = 2 gives
    // adjust, tick, adjust, tick, adjust, and ticks = 0 gives a single adjustment.
    for (int t = 0;; ++t) {
        client::adjustCam(v.cam, w.players.at(static_cast<std::size_t>(myself)));
        if (t == ticks) break;
        game::tick(w);
    }
    return v;
}

bool drawnAlike(const ExpectedView& a, const ExpectedView& b) {
    auto looks = [](const ExpectedView& v) {
        // Flattens what is drawn into one vector of numbers, so comparing the vectors compares it
        // all in order. Unused slots add nothing, so views with different numbers of used things
        // differ in length.
        std::vector<std::int32_t> seen{v.cam.x, v.cam.y, v.world.winPoints,
                                       static_cast<std::int32_t>(v.world.endState)};
        for (const game::Player& p : v.world.players) {
            const SDL_Rect box = game::bounds(p);
            // The blink enters as a bool, so counters in the same phase compare equal.
            seen.insert(seen.end(), {box.x, box.y, box.w, box.h, p.looksLeft, p.invicible % 10 > 5,
                                     p.live, p.ammo, p.points});
        }
        for (const game::ThingContainer& slot : v.world.things) {
            if (!slot.used) continue;
            const SDL_Rect r = slot.t.rect();
            seen.insert(seen.end(),
                        {r.x, r.y, r.w, r.h, slot.t.color.r, slot.t.color.g, slot.t.color.b});
        }
        return seen;
    };
    return looks(a) == looks(b);
}

Picture readPicture(const std::filesystem::path& bmp) {
    SDL_Surface* s = SDL_LoadBMP(bmp.c_str());
    if (!s) throw std::runtime_error("Cannot read " + bmp.string() + ": " + SDL_GetError());
    Picture pic{s->w, s->h, {}, {}};
    // Only 32-bit surfaces that need no lock are read. Any other surface skips the loop and is
    // freed before the throw.
    const bool usable = s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s);
    for (int y = 0; usable && y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            orvex::Color c;
            SDL_GetRGB(row[x], s->format, &c.r, &c.g, &c.b);
            pic.colors.push_back(c);
            // The alpha is taken from the raw top byte of the pixel, whatever the surface's format
            // says.
            pic.alpha.push_back(static_cast<std::uint8_t>(row[x] >> 24));
        }
    }
    SDL_FreeSurface(s);
    if (!usable) throw std::runtime_error(bmp.string() + " is not a 32-bit picture");
    return pic;
}

} // namespace kestrune::testing
