// loadImg and load on pictures and record files made in a fresh working directory.
#include "fixture.hpp"
#include "print.hpp"

#include "kestrune/client/map.hpp"
#include "kestrune/text.hpp"
#include "orvex/system/exception.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrune::client {
namespace {

using test::Argb;

// The opaque colour drawn beneath every picture; a pixel's blend with it shows which alpha loadImg
// kept.
constexpr Argb under{255, 10, 20, 30};

// Alpha is not compared, only red, green and blue. The tolerance absorbs the renderer's rounding
// when it blends a partly transparent pixel.
void expectNear(Argb got, Argb want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

class LoadImg : public test::InTempDir {};

TEST_F(LoadImg, DrawsEachPixelWithItsOwnAlpha) {
    // The alphas are 0, 255 and 128. The half-transparent blue gives about 250*128/255 +
    // 30*127/255 ≈ 140 for blue and 10*127/255 ≈ 5 for red, hence the tolerance of 2 below.
    const Argb row[] = {{0, 250, 0, 0}, {255, 0, 250, 0}, {128, 0, 0, 250}};
    writePicture("pic.bmp", 3, 1, [&](int x, int) { return row[x]; });
    SDL_Texture* t = loadImg(renderer, "pic.bmp");
    ASSERT_NE(t, nullptr);
    drawOver(t, under);
    // Alpha 0 leaves only the colour beneath, although the pixel's red is 250.
    expectNear(shown(0, 0), under, 0);
    expectNear(shown(1, 0), {255, 0, 250, 0}, 0);
    expectNear(shown(2, 0), {255, 5, 10, 140}, 2);
    expectNear(shown(3, 0), under, 0); // beside the picture
}

// A 32-bit BMP with colour masks only (loaded as RGB888), its top bytes holding alpha.
std::string xrgbBitfieldsBmp(const std::vector<std::uint32_t>& topDownRow) {
    std::string b;
    // Appends the low `bytes` bytes of v, lowest first, as BMP fields are little-endian. For
    // example, 0x00FF0000 with 4 bytes gives 00 00 FF 00.
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const auto w = static_cast<std::uint32_t>(topDownRow.size());
    // The 14-byte file header, the 40-byte info header and the three 4-byte colour masks come
    // before the pixels.
    const std::uint32_t offset = 14 + 40 + 12;
    b += "BM";
    // File size, two reserved fields, then the offset of the pixel data.
    put(offset + 4 * w, 4), put(0, 4), put(offset, 4);
    // A height of 1 means a single row, so row order does not matter. Compression 3 makes the
    // masks below describe the channels.
    put(40, 4), put(w, 4), put(1, 4), put(1, 2), put(32, 2), put(3 /* bit fields */, 4);
    // Image size, 2835 pixels per metre in both directions, and no palette entries.
    put(4 * w, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    // Red, green and blue masks only. The top byte of each pixel lies outside every mask, so SDL
    // sees no alpha.
    put(0x00FF0000, 4), put(0x0000FF00, 4), put(0x000000FF, 4);
    // Each pixel takes 4 bytes, so a row never needs padding.
    for (std::uint32_t px : topDownRow)
        put(px, 4);
    return b;
}

TEST_F(LoadImg, TakesTheTopByteAsAlphaWithoutChangingTheSharedFormat) {
    // The first pixel's top byte is 0 and the second's is FF. Taken as alpha, they make red
    // invisible and green opaque, as checked below.
    writeFile("xrgb.bmp", xrgbBitfieldsBmp({0x00FA0000, 0xFF00FA00}));
    SDL_Surface* probe = SDL_LoadBMP("xrgb.bmp");
    ASSERT_NE(probe, nullptr) << SDL_GetError();
    const bool rgb888 = probe->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_FreeSurface(probe);
    // The check on the shared format only means something when SDL loads this file as RGB888.
    if (!rgb888) GTEST_SKIP() << "this SDL2 does not load the fixture as RGB888";

    // Holds SDL's one RGB888 format record alive while the picture loads.
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_Texture* t = loadImg(renderer, "xrgb.bmp");
    // If loadImg gave the picture's format an alpha mask in place, this other surface's format
    // record would show it.
    EXPECT_EQ(other->format->Amask, 0u);
    EXPECT_EQ(int{other->format->Ashift}, 0);
    SDL_FreeSurface(other);

    drawOver(t, under);
    expectNear(shown(0, 0), under, 0);
    expectNear(shown(1, 0), {255, 0, 250, 0}, 0);
}

TEST_F(LoadImg, FailsOnAMissingOrBrokenFile) {
    writeFile("broken.bmp", "BM not a bitmap");
    // Both a missing file and a file with the BM signature but no valid header must raise the same
    // SDLException.
    for (const char* name : {"missing.bmp", "broken.bmp"}) {
        try {
            loadImg(renderer, name);
            ADD_FAILURE() << name << ": no failure";
        } catch (const orvex::SDLException& e) {
            EXPECT_STREQ(e.what(), "Failed to load Bitmap") << name;
        }
    }
}

// The pictures of map "map2" in loading order; the width tells them apart.
const char* const pictureFiles[] = {
    "maps/map2.fg.bmp", "maps/map2.p2.bmp", "maps/map2.p5.bmp", "l.bmp", "r.bmp",
    "winner.bmp",       "loser.bmp"};

// Member pointers in the same order as pictureFiles, so index i pairs each file with the field it
// must fill.
SDL_Texture* Pictures::*const pictureFields[] = {
    &Pictures::foreground, &Pictures::parallax2, &Pictures::parallax5, &Pictures::lookLeft,
    &Pictures::lookRight,  &Pictures::win,       &Pictures::lose};

class Load : public test::InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        // After a fatal failure in the base setup, the files are not written.
        if (HasFatalFailure()) return;
        for (int i = 0; i < 7; ++i)
            writeSolid(pictureFiles[i], 10 + i, 2, {255, 0, 0, 200});
        // A colour, a block, a platform and a silver spot, each with a CRLF line end.
        writeFile("maps/map2.txt", "c:1|2|3|0\r\nb:0|580|800|20\r\np:5|6|7|8\r\ns:9|10|0|0\r\n");
    }

    int widthOf(SDL_Texture* t) {
        int w = 0;
        // A null texture gives width 0, so a missing picture fails the comparison instead of
        // crashing.
        if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
        return w;
    }

    game::World world;
    Pictures pics;
};

TEST_F(Load, FillsEveryPictureAndTheLevel) {
    load(renderer, "map2", world, pics);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(widthOf(pics.*pictureFields[i]), 10 + i) << pictureFiles[i];
    EXPECT_EQ(pics.globalBgColor, (orvex::Color{1, 2, 3}));
    EXPECT_EQ(world.blocks,
              (std::vector<game::Block>{{{0, 580}, {800, 20}, false}, {{5, 6}, {7, 8}, true}}));
    ASSERT_EQ(world.things.size(), 1u);
    EXPECT_EQ(world.things[0].t.pos, (game::IVec{9, 10}));
}

TEST_F(Load, StopsAtTheFirstMissingPictureBeforeTheRecords) {
    for (int missing = 0; missing < 7; ++missing) {
        SCOPED_TRACE(pictureFiles[missing]);
        std::filesystem::rename(pictureFiles[missing], "aside.bmp");
        game::World w;
        Pictures p;
        try {
            load(renderer, "map2", w, p);
            ADD_FAILURE() << "no failure";
        } catch (const orvex::SDLException& e) {
            EXPECT_STREQ(e.what(), "Failed to load Bitmap");
        }
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(p.*pictureFields[i] != nullptr, i < missing) << pictureFiles[i];
        // The records are read only after all seven pictures, so none took effect and the
        // background keeps its default.
        EXPECT_TRUE(w.blocks.empty());
        EXPECT_EQ(p.globalBgColor, (orvex::Color{0, 0, 0}));
        // Restoring the file keeps exactly one picture missing in each round.
        std::filesystem::rename("aside.bmp", pictureFiles[missing]);
    }
}

TEST_F(Load, NamesTheRecordFileThatCannotBeRead) {
    struct Case {
        const char* what;
        void (*prepare)();
        const char* message;
    };
    const Case cases[] = {
        {"missing", [] { std::filesystem::remove("maps/map2.txt"); },
         "Cannot open maps/map2.txt: No such file or directory"},
        {"a directory", [] { std::filesystem::create_directory("maps/map2.txt"); },
         "Cannot read maps/map2.txt: Is a directory"},
    };
    for (const Case& c : cases) {
        // The cases run in order: the directory can take the record file's name only because the
        // first case removed the file.
        c.prepare();
        try {
            load(renderer, "map2", world, pics);
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const MapException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        // `lose` is the last picture, so every picture was loaded before the record file failed.
        EXPECT_NE(pics.lose, nullptr) << c.what;
    }
}

TEST_F(Load, RefusesAMapNameThatIsNoPlainFileNameBeforeOpeningAnything) {
    // The last name is six bytes long and holds a NUL, which a C string would cut off.
    const std::string names[] = {
        "", ".", "..", "../map2", "maps/../map2", "a\\b", std::string("map2\0x", 6)};
    for (const std::string& name : names) {
        SCOPED_TRACE(printableText(name));
        Pictures p;
        try {
            load(renderer, name, world, p);
            ADD_FAILURE() << "no failure";
        } catch (const MapException& e) {
            // rfind at position 0 checks that the message starts with the quoted name; the reason
            // after it is not fixed.
            EXPECT_EQ(std::string(e.what()).rfind("Bad map name \"" + printableText(name) + "\": ", 0),
                      0u)
                << e.what();
        }
        // The first picture stays null, so the name is refused before any file is opened.
        EXPECT_EQ(p.foreground, nullptr);
    }
}

TEST(CheckMapName, AcceptsOtherNames) {
    // Dots that are not the whole name, a blank, non-ASCII bytes and a lone dash are all accepted.
    for (const char* name : {"map1", "...", ".map", "a b", "k\xC3\xA4rta", "-"})
        EXPECT_NO_THROW(checkMapName(name)) << name;
}

} // namespace
} // namespace kestrune::client
