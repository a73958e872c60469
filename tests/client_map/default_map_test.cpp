// The default match that the build generates into the run folder: its map loads with the
// real loader, its foreground paints exactly the level's blocks, and SDL2 reads every
// picture back with its alpha.
#include "fixture.hpp"

#include "kestrune/client/map.hpp"

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace kestrune::client {
namespace {

// The run folder path comes from the build definition, and every picture and map path below is
// joined onto it, so these tests read the generated files in place.
const std::string runDir = KESTRUNE_RUN_DIR;

// A deleter so that SurfacePtr frees its surface with SDL_FreeSurface when the pointer goes out of
// scope.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// A failed load records a non-fatal failure carrying SDL's error and returns an empty pointer, so
// every caller still asserts before dereferencing.
SurfacePtr picture(const std::string& name) {
    SurfacePtr s(SDL_LoadBMP((runDir + "/" + name).c_str()));
    EXPECT_NE(s, nullptr) << name << ": " << SDL_GetError();
    return s;
}

// Builds the expected world with the loader's record functions alone, without a renderer, and
// discards the background colour; the tests compare load() against its blocks.
game::World level() {
    const std::string path = runDir + "/maps/map1.txt";
    game::World w;
    orvex::Color background;
    loadRecords(readMapFile(path), path, w, background);
    return w;
}

bool inBlock(const game::World& w, int x, int y) {
    return std::any_of(w.blocks.begin(), w.blocks.end(), [&](const game::Block& b) {
        // Edges are half-open: a block at x 10 with width 4 covers x 10 to 13, so x 14 is outside.
        return x >= b.pos.x && x < b.pos.x + b.size.x && y >= b.pos.y && y < b.pos.y + b.size.y;
    });
}

// The first point on an 8-pixel grid that no block covers.
game::IVec openSky(const game::World& w) {
    // Scans up to y 1000 and x 1600; if every grid point is covered it returns {-1, -1}, which the
    // test then rejects with ASSERT_GE.
    for (int y = 0; y < 1000; y += 8)
        for (int x = 0; x < 1600; x += 8)
            if (!inBlock(w, x, y)) return {x, y};
    return {-1, -1};
}

class DefaultMap : public test::Rendering {
protected:
    // Changes into the run folder after SDL is up because load() takes only the bare map name;
    // TearDown restores the old directory before SDL shuts down, so later tests start where they
    // began.
    void SetUp() override {
        Rendering::SetUp();
        before = std::filesystem::current_path();
        std::filesystem::current_path(runDir);
    }
    void TearDown() override {
        std::filesystem::current_path(before);
        Rendering::TearDown();
    }

    std::filesystem::path before;
};

TEST_F(DefaultMap, LoadsWithTheRealLoaderAndDrawsItsSkyTransparent) {
    game::World world;
    Pictures pics;
    load(renderer, "map1", world, pics);
    for (SDL_Texture* t : {pics.foreground, pics.parallax2, pics.parallax5, pics.lookLeft,
                           pics.lookRight, pics.win, pics.lose})
        EXPECT_NE(t, nullptr);
    // Equal blocks show that load() parsed the same records as the reference loader in level().
    EXPECT_EQ(world.blocks, level().blocks);
    EXPECT_GE(world.things.size(), 3u);
    EXPECT_NE(pics.globalBgColor, (orvex::Color{0, 0, 0}));

    // A block's middle and a point of open sky, each drawn onto the frame's top-left pixel.
    const game::Block& b = world.blocks.front();
    const game::IVec solid{b.pos.x + b.size.x / 2, b.pos.y + b.size.y / 2};
    const game::IVec sky = openSky(world);
    ASSERT_GE(sky.x, 0);
    int w = 0, h = 0;
    SDL_QueryTexture(pics.foreground, nullptr, nullptr, &w, &h);
    // An opaque fill colour: pixel (0, 0) keeps exactly this colour only where the foreground is
    // transparent.
    const test::Argb under{255, 255, 0, 255};
    for (auto [at, open] : {std::pair{solid, false}, std::pair{sky, true}}) {
        SDL_SetRenderDrawColor(renderer, under.r, under.g, under.b, 255);
        SDL_RenderClear(renderer);
        // Shifting the destination by minus the world point puts that point on frame pixel (0, 0);
        // open sky at (16, 8) is drawn from (-16, -8).
        const SDL_Rect to{-at.x, -at.y, w, h};
        ASSERT_EQ(SDL_RenderCopy(renderer, pics.foreground, nullptr, &to), 0) << SDL_GetError();
        SDL_RenderFlush(renderer);
        // The fill shows through for the sky point and must be hidden under the block's middle.
        EXPECT_EQ(shown(0, 0) == under, open) << "world point (" << at.x << ", " << at.y << ")";
    }
}

TEST(DefaultPictures, ForegroundIsOpaqueExactlyInsideTheBlocks) {
    const game::World w = level();
    SurfacePtr fg = picture("maps/map1.fg.bmp");
    ASSERT_NE(fg, nullptr);
    // This mask means alpha sits in the top byte; a file without an alpha channel would not pass
    // this check.
    ASSERT_EQ(fg->format->Amask, 0xFF000000u);
    // The picture must end exactly at the rightmost and lowest block edges.
    int right = 0, bottom = 0;
    for (const game::Block& b : w.blocks) {
        right = std::max(right, b.pos.x + b.size.x);
        bottom = std::max(bottom, b.pos.y + b.size.y);
    }
    ASSERT_EQ(fg->w, right);
    ASSERT_EQ(fg->h, bottom);
    // Every mismatch is counted, but only the first five are reported, to keep the output short.
    int wrong = 0;
    for (int y = 0; y < fg->h; ++y)
        for (int x = 0; x < fg->w; ++x) {
            const std::uint8_t alpha = test::pixelOf(fg.get(), x, y).a;
            if (alpha != (inBlock(w, x, y) ? 255 : 0) && ++wrong <= 5)
                ADD_FAILURE() << "alpha " << int{alpha} << " at (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST(DefaultPictures, LoadBackWithTheirAlpha) {
    enum class Alpha { opaque, clear, partial };
    struct Case {
        const char* name;
        int minTransparent; // fully transparent pixels at least; 0: none at all
        Alpha corner;       // of the bottom-right pixel
    };
    // Each case gives the least number of clear pixels (0 meaning none is allowed) and the
    // expected class of the bottom-right pixel's alpha.
    const Case cases[] = {
        {"maps/map1.p5.bmp", 0, Alpha::opaque}, {"maps/map1.p2.bmp", 1000, Alpha::opaque},
        {"l.bmp", 100, Alpha::clear},           {"r.bmp", 100, Alpha::clear},
        {"winner.bmp", 0, Alpha::partial},      {"loser.bmp", 0, Alpha::partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr s = picture(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        int transparent = 0, opaque = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const std::uint8_t a = test::pixelOf(s.get(), x, y).a;
                transparent += a == 0;
                opaque += a == 255;
            }
        // Every picture needs at least one fully opaque pixel.
        EXPECT_GT(opaque, 0);
        if (c.minTransparent == 0) {
            EXPECT_EQ(transparent, 0);
        } else {
            EXPECT_GE(transparent, c.minTransparent);
        }
        const std::uint8_t corner = test::pixelOf(s.get(), s->w - 1, s->h - 1).a;
        // Any alpha from 1 to 254 counts as partial.
        const Alpha got = corner == 255 ? Alpha::opaque
                          : corner == 0 ? Alpha::clear
                                        : Alpha::partial;
        EXPECT_EQ(got, c.corner) << "corner alpha " << int{corner};
    }
}

TEST(DefaultPictures, EyesFitThePlayerAndLookBothWays) {
    SurfacePtr l = picture("l.bmp"), r = picture("r.bmp");
    ASSERT_TRUE(l && r);
    for (SDL_Surface* s : {l.get(), r.get()}) {
        // The size of each eyes picture equals the player box in the level test, 20 by 35.
        EXPECT_EQ(s->w, 20);
        EXPECT_EQ(s->h, 35);
    }
    bool differ = false;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 20; ++x)
            differ |= test::pixelOf(l.get(), x, y) != test::pixelOf(r.get(), x, y);
    EXPECT_TRUE(differ);
}

TEST(DefaultPictures, ParallaxLayersCoverTheViewWhereverTheCameraFollows) {
    SurfacePtr fg = picture("maps/map1.fg.bmp");
    ASSERT_NE(fg, nullptr);
    // The camera stays left of and above (level - (view - 250)); a layer moving by 1/d of it
    // is drawn at minus that over d and must still reach the view's far edges.
    for (auto [name, d] : {std::pair{"maps/map1.p5.bmp", 5}, std::pair{"maps/map1.p2.bmp", 2}}) {
        SurfacePtr layer = picture(name);
        ASSERT_NE(layer, nullptr);
        // With a foreground 1600 wide, the layer p5 needs at least 800 + (1600 - 550) / 5 = 1010
        // pixels; the division is integer division.
        EXPECT_GE(layer->w, 800 + (fg->w - 550) / d) << name;
        EXPECT_GE(layer->h, 600 + (fg->h - 350) / d) << name;
    }
}

} // namespace
} // namespace kestrune::client
