// Windows, the software renderer, colours, filled rectangles, BMP pictures and texture copies,
// checked by reading the renderer's pixels back.
#include "dummy_video.hpp"

#include "orvex/system/exception.hpp"
#include "orvex/system/window.hpp"
#include "orvex/video/picture.hpp"
#include "orvex/video/renderer.hpp"
#include "orvex/video/texture.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvex {

// Found by gtest through argument-dependent lookup in orvex, so a failed Color comparison prints
// the three channels as numbers instead of raw bytes.
void PrintTo(Color c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

constexpr int frameW = 100;
constexpr int frameH = 60;
// Black; pattern's blue channel of 200 keeps every copied pixel distinct from it.
constexpr Color background{0, 0, 0};

// The colour of the test pattern's pixel (x, y): every pixel differs from its neighbours and
// from the background.
Color pattern(int x, int y) {
    // Over the 64 x 32 texture red runs from 10 to 199 and green from 5 to 222, so neither wraps;
    // horizontal neighbours differ by 3 in red, vertical ones by 7 in green.
    return {static_cast<std::uint8_t>(10 + 3 * x), static_cast<std::uint8_t>(5 + 7 * y), 200};
}

class Video : public test::DummyVideo {
protected:
    void SetUp() override {
        DummyVideo::SetUp();
        // If the base fixture failed to start video, stop before creating a window.
        if (HasFatalFailure()) return;
        window = createWindow("orvex test", 0, 0, frameW, frameH, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = createRenderer(window, 0);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // setColor returns its renderer, so the fill chains on it; the whole frame starts black,
        // so any stray pixel drawn later shows.
        fillRect(setColor(renderer, background), {0, 0, frameW, frameH});
    }
    void TearDown() override {
        // Textures first, then the renderer that made them, then the window it draws to, then the
        // video subsystem.
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        DummyVideo::TearDown();
    }

    // Records a texture for TearDown to destroy and hands it back, so a creating call can be
    // wrapped in place.
    SDL_Texture* keep(SDL_Texture* texture) {
        textures.push_back(texture);
        return texture;
    }

    // A 64 x 32 texture of the test pattern.
    SDL_Texture* patternTexture() {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGB888);
        EXPECT_NE(surface, nullptr) << SDL_GetError();
        if (!surface) return nullptr;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const Color c = pattern(x, y);
                // pitch is in bytes and may include padding, so row y starts at y * pitch / 4
                // words, not necessarily at y * 64.
                auto* row = static_cast<Uint32*>(surface->pixels) + y * surface->pitch / 4;
                row[x] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
            }
        SDL_Texture* texture = keep(fromSurface(renderer, surface));
        SDL_FreeSurface(surface);
        return texture;
    }

    // The renderer's pixels, read back.
    std::vector<Color> frame() {
        // One word per pixel; the pitch of frameW * 4 bytes asks for rows packed with no padding.
        std::vector<Uint32> words(frameW * frameH);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, words.data(),
                                       frameW * 4),
                  0)
            << SDL_GetError();
        std::vector<Color> colors;
        for (Uint32 w : words)
            colors.push_back({static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
                              static_cast<std::uint8_t>(w)});
        return colors;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
};

Color at(const std::vector<Color>& frame, int x, int y) {
    // Row-major: (3, 2) is index 2 * 100 + 3 = 203; there is no bounds check, so callers stay
    // inside the frame.
    return frame[y * frameW + x];
}

// The pattern's part `src` lies at (x, y), unscaled, and the ring of pixels around it is
// still background.
void expectCopied(const std::vector<Color>& frame, SDL_Rect src, int x, int y) {
    // From -1 to the size inclusive, so a one-pixel ring around the copy is checked too and a copy
    // shifted or scaled by a pixel paints into it; the ring must lie inside the frame, as (5, 7)
    // with 64 x 32 does, ending at 69 and 39 within 100 x 60.
    for (int j = -1; j <= src.h; ++j)
        for (int i = -1; i <= src.w; ++i) {
            const bool inside = i >= 0 && i < src.w && j >= 0 && j < src.h;
            const Color want = inside ? pattern(src.x + i, src.y + j) : background;
            const Color got = at(frame, x + i, y + j);
            // ASSERT stops this helper at the first wrong pixel instead of reporting thousands;
            // the calling test goes on.
            ASSERT_EQ(got, want) << "at (" << x + i << ", " << y + j << ")";
        }
}

TEST_F(Video, WindowsTakeTitlePositionSizeAndFlags) {
    SDL_Window* centred = createCenteredWindow("Kestrune", 800, 600, 0);
    ASSERT_NE(centred, nullptr) << SDL_GetError();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(centred, &x, &y);
    SDL_GetWindowSize(centred, &w, &h);
    EXPECT_STREQ(SDL_GetWindowTitle(centred), "Kestrune");
    // Centred means half the spare room on each side: a display 1024 wide gives x = display.x +
    // 112.
    EXPECT_EQ(x, display.x + (display.w - 800) / 2);
    EXPECT_EQ(y, display.y + (display.h - 600) / 2);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    SDL_DestroyWindow(centred);

    SDL_Window* placed = createWindow("placed", 10, 20, 30, 40, SDL_WINDOW_HIDDEN);
    ASSERT_NE(placed, nullptr) << SDL_GetError();
    SDL_GetWindowPosition(placed, &x, &y);
    SDL_GetWindowSize(placed, &w, &h);
    EXPECT_STREQ(SDL_GetWindowTitle(placed), "placed");
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);
    EXPECT_TRUE(SDL_GetWindowFlags(placed) & SDL_WINDOW_HIDDEN);
    SDL_DestroyWindow(placed);
}

TEST_F(Video, FailedWindowAndRendererComeBackNullWithoutRaising) {
    EXPECT_EQ(SDL_GetRenderer(window), renderer);
    EXPECT_EQ(createRenderer(nullptr, 0), nullptr);
    // Failures here give null with no exception, unlike the texture calls, which raise
    // SDLException.
    EXPECT_EQ(createWindow("too wide", 0, 0, 1 << 20, 10, 0), nullptr);
}

TEST_F(Video, SetColorReturnsItsRendererAndDrawsOpaque) {
    // An alpha of 0 first, so the test sees setColor replace it with 255.
    SDL_SetRenderDrawColor(renderer, 9, 9, 9, 0);
    EXPECT_EQ(setColor(renderer, {1, 2, 3}), renderer);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(setColor(nullptr, {1, 2, 3}), nullptr); // SDL2's refusal is ignored
}

TEST_F(Video, FillRectFillsExactlyTheRectangle) {
    const Color red{250, 10, 20};
    fillRect(setColor(renderer, red), {2, 3, 4, 5});
    fillRect(nullptr, {0, 0, 1, 1}); // SDL2's refusal is ignored
    const auto pixels = frame();
    // The rectangle {2, 3, 4, 5} covers x 2 to 5 and y 3 to 7; the loops also check one pixel
    // beyond each side.
    for (int y = 2; y <= 8; ++y)
        for (int x = 1; x <= 6; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(at(pixels, x, y), inside ? red : background) << x << ", " << y;
        }
}

TEST_F(Video, RenderCopyOfTheWholeTextureAtItsOwnSize) {
    SDL_Texture* texture = patternTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width(texture), 64);
    EXPECT_EQ(height(texture), 32);
    // Without a source rectangle the whole texture is drawn at its own 64 x 32 size.
    renderCopy(renderer, texture, 5, 7);
    expectCopied(frame(), {0, 0, 64, 32}, 5, 7);
}

TEST_F(Video, RenderCopyOfASourceRectangleKeepsItsSize) {
    SDL_Texture* texture = patternTexture();
    ASSERT_NE(texture, nullptr);
    renderCopy(renderer, texture, {16, 0, 8, 8}, 30, 40);
    // The texture's bottom-right 4 x 4 corner; the two targets, 30..37 by 40..47 and 3..6 by 4..7,
    // do not overlap with each other's rings, so each ring check sees only background.
    renderCopy(renderer, texture, {60, 28, 4, 4}, 3, 4);
    const auto pixels = frame();
    expectCopied(pixels, {16, 0, 8, 8}, 30, 40);
    expectCopied(pixels, {60, 28, 4, 4}, 3, 4);
}

TEST_F(Video, TextureFailuresCarrySDLsErrorText) {
    SDL_Texture* texture = patternTexture();
    ASSERT_NE(texture, nullptr);
    auto expectSDLFailure = [](const char* what, auto call) {
        // A stale error first, so only a message taken from the failure the call itself caused can
        // pass.
        SDL_SetError("stale");
        try {
            call();
            ADD_FAILURE() << what << ": no exception";
        } catch (const SDLException& e) {
            EXPECT_STRNE(e.what(), "stale") << what;
            EXPECT_STRNE(e.what(), "") << what;
            EXPECT_STREQ(e.what(), SDL_GetError()) << what;
        }
    };
    expectSDLFailure("width", [] { width(nullptr); });
    expectSDLFailure("height", [] { height(nullptr); });
    expectSDLFailure("whole copy", [&] { renderCopy(renderer, nullptr, 0, 0); });
    expectSDLFailure("part copy", [&] { renderCopy(renderer, nullptr, {0, 0, 1, 1}, 0, 0); });
    expectSDLFailure("copy without renderer", [&] { renderCopy(nullptr, texture, 0, 0); });
    expectSDLFailure("texture of no surface", [&] { fromSurface(renderer, nullptr); });
}

class Pictures : public Video {
protected:
    void SetUp() override {
        Video::SetUp();
        if (HasFatalFailure()) return;
        // mkdtemp replaces the trailing XXXXXX in place, hence a mutable std::string; it returns
        // nullptr on failure.
        std::string name = (std::filesystem::temp_directory_path() / "orvex-pictures-XXXXXX");
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
        Video::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(Pictures, LoadBMPReadsColoursAndAlphaThatSDLWrote) {
    // 32-bit pixels whose fourth byte is alpha, as the game's pictures are.
    const Uint32 pixels[2][3] = {{0xff102030, 0x80405060, 0x00708090},
                                 {0xffa0b0c0, 0x01d0e0f0, 0xff000000}};
    // ARGB8888 matches the layout of the words above, so each is stored unchanged; the top bytes
    // 0xff, 0x80, 0x00 and 0x01 cover opaque, half, transparent and nearly transparent alpha.
    SDL_Surface* written = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(written, nullptr) << SDL_GetError();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            static_cast<Uint32*>(written->pixels)[y * written->pitch / 4 + x] = pixels[y][x];
    const std::string file = dir / "picture.bmp";
    ASSERT_EQ(SDL_SaveBMP(written, file.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(written);

    SDL_Surface* loaded = loadBMP(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 3);
    EXPECT_EQ(loaded->h, 2);
    // Converting to a known format makes the check independent of the format loadBMP returns;
    // comparing whole words shows alpha survived the save and the load.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr) << SDL_GetError();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x], pixels[y][x])
                << x << ", " << y;
    SDL_FreeSurface(argb);

    SDL_Texture* texture = keep(fromSurface(renderer, loaded));
    EXPECT_EQ(loaded->w, 3); // the surface stays usable
    SDL_FreeSurface(loaded);
    EXPECT_EQ(width(texture), 3);
    EXPECT_EQ(height(texture), 2);
}

TEST_F(Pictures, LoadBMPFailsWithAFixedMessage) {
    // Each temporary stream closes at the end of its statement, so both files exist, empty.bmp
    // with zero bytes, before any load.
    std::ofstream(dir / "text.bmp") << "not a picture\n";
    std::ofstream(dir / "empty.bmp");
    // A missing file, text, an empty file, a directory and an empty path must all fail with the
    // same fixed message, not SDL's error text.
    const std::string paths[] = {(dir / "missing.bmp").string(), (dir / "text.bmp").string(),
                                 (dir / "empty.bmp").string(), dir.string(), ""};
    for (const auto& path : paths) {
        try {
            loadBMP(path);
            ADD_FAILURE() << path << ": no exception";
        } catch (const SDLException& e) {
            EXPECT_STREQ(e.what(), "Failed to load Bitmap") << path;
        }
    }
}

} // namespace
} // namespace orvex
