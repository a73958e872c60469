// Map loading: the map's three pictures and the four shared ones as textures, and the level
// records into the world's blocks and weapon spots.
#pragma once

#include "kestrune/client/map_records.hpp"
#include "kestrune/client/pictures.hpp"
#include "kestrune/game/world.hpp"
#include "orvex/video/color.hpp"

#include <SDL.h>
#include <string>
#include <string_view>

namespace kestrune::client {

// The name comes from the server and becomes part of paths: an empty name, "." or "..", or
// one holding '/', '\' or a NUL byte raises MapException.
void checkMapName(std::string_view mapName);

// The BMP file `name` as a texture whose pixels carry alpha in the top byte of each 32-bit
// pixel; never null. Raises SDLException when the file cannot be loaded ("Failed to load
// Bitmap") or the texture cannot be made.
SDL_Texture* loadImg(SDL_Renderer* display, const std::string& name);

// The whole file as bytes; raises MapException with the path and the system's reason.
std::string readMapFile(const std::string& path);

// Applies the records of `bytes` in order: blocks and platforms are appended to the world's
// blocks, spots inserted into its pool, a colour record sets `background`. Records before a
// failing one have taken effect. An unknown type raises MapException("Map error").
void loadRecords(std::string_view bytes, const std::string& source, game::World& world,
                 orvex::Color& background);

// Loads the map `mapName` from the working directory: "maps/NAME.fg.bmp", ".p2.bmp",
// ".p5.bmp", then "l.bmp", "r.bmp", "winner.bmp", "loser.bmp", then "maps/NAME.txt". The
// first failure ends the loading; a bad name fails before any file is opened.
void load(SDL_Renderer* display, std::string_view mapName, game::World& world, Pictures& pics);

} // namespace kestrune::client
