// Loading a map's pictures and records.
#include "kestrune/client/map.hpp"

#include "kestrune/game/spot.hpp"
#include "kestrune/game/thing.hpp"
#include "kestrune/text.hpp"
#include "orvex/system/exception.hpp"
#include "orvex/video/picture.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

namespace kestrune::client {

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr Uint32 alphaMask = 0xFF000000;

// A surface whose format declares the top byte of each pixel as alpha. SDL shares one
// SDL_PixelFormat among all surfaces of a format, so the format of `loaded` is never
// written: a 32-bit picture in another format gets a second surface over the same pixels,
// with its colour masks and the alpha mask. Null when nothing needs to change: the format
// has that alpha already, is not 32-bit, or keeps colour in the top byte.
SurfacePtr withTopByteAlpha(SDL_Surface* loaded) {
    const SDL_PixelFormat* f = loaded->format;
    if (f->BitsPerPixel != 32 || f->Amask == alphaMask) return nullptr;
    if ((f->Rmask | f->Gmask | f->Bmask) & alphaMask) return nullptr;
    SurfacePtr view(SDL_CreateRGBSurfaceFrom(loaded->pixels, loaded->w, loaded->h, 32,
                                             loaded->pitch, f->Rmask, f->Gmask, f->Bmask,
                                             alphaMask));
    if (!view) throw orvex::SDLException();
    return view;
}

} // namespace

void checkMapName(std::string_view mapName) {
    const char* problem = nullptr;
    if (mapName.empty())
        problem = "it is empty";
    else if (mapName == "." || mapName == "..")
        problem = "it names a directory";
    else if (mapName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        problem = "it holds '/', '\\' or a NUL byte";
    if (problem) throw MapException("Bad map name \"" + printableText(mapName) + "\": " + problem);
}

SDL_Texture* loadImg(SDL_Renderer* display, const std::string& name) {
    SurfacePtr loaded(orvex::loadBMP(name));
    SurfacePtr view = withTopByteAlpha(loaded.get());
    SDL_Surface* picture = view ? view.get() : loaded.get();
    SDL_SetSurfaceAlphaMod(picture, 255);
    return orvex::fromSurface(display, picture);
}

std::string readMapFile(const std::string& path) {
    auto reason = [] { return std::system_category().message(errno); };
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw MapException("Cannot open " + path + ": " + reason());
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.append(chunk, got);
    if (std::ferror(file.get())) throw MapException("Cannot read " + path + ": " + reason());
    return bytes;
}

void loadRecords(std::string_view bytes, const std::string& source, game::World& world,
                 orvex::Color& background) {
    RecordReader reader(bytes, source);
    while (reader.more()) {
        const MapRecord r = reader.read();
        if (r.name.empty()) continue;
        if (r.name == "b" || r.name == "p") {
            world.blocks.push_back({{r.x, r.y}, {r.width, r.height}, r.name == "p"});
        } else if (r.name == "c") {
            background = {static_cast<std::uint8_t>(r.x), static_cast<std::uint8_t>(r.y),
                          static_cast<std::uint8_t>(r.width)};
        } else if (r.name == "s" || r.name == "g") {
            game::addThing(world.things, game::weaponSpot(world, {r.x, r.y}, r.name == "g"));
        } else {
            throw MapException("Map error");
        }
    }
}

void load(SDL_Renderer* display, std::string_view mapName, game::World& world, Pictures& pics) {
    checkMapName(mapName);
    const std::string map = "maps/" + std::string(mapName);
    pics.foreground = loadImg(display, map + ".fg.bmp");
    pics.parallax2 = loadImg(display, map + ".p2.bmp");
    pics.parallax5 = loadImg(display, map + ".p5.bmp");
    pics.lookLeft = loadImg(display, "l.bmp");
    pics.lookRight = loadImg(display, "r.bmp");
    pics.win = loadImg(display, "winner.bmp");
    pics.lose = loadImg(display, "loser.bmp");
    const std::string records = map + ".txt";
    loadRecords(readMapFile(records), records, world, pics.globalBgColor);
}

} // namespace kestrune::client
