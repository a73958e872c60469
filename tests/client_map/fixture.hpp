// Test fixtures for loading pictures: SDL video on the dummy driver, a software renderer over
// a surface whose pixels can be read back, and a fresh working directory per test.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrune::client::test {

struct Argb {
    std::uint8_t a, r, g, b;
    friend bool operator==(Argb, Argb) = default;
};

inline void PrintTo(Argb c, std::ostream* os) {
    *os << "argb(" << int(c.a) << ", " << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

inline Argb argbOf(std::uint32_t word) {
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

// The pixel (x, y) of a surface in ARGB8888, whatever its 32-bit format.
inline Argb pixelOf(SDL_Surface* s, int x, int y) {
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x, 4);
    std::uint8_t r, g, b, a;
    SDL_GetRGBA(word, s->format, &r, &g, &b, &a);
    return {a, r, g, b};
}

class Rendering : public ::testing::Test {
protected:
    static constexpr int frameW = 64;
    static constexpr int frameH = 64;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        frame = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(frame, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(frame);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer); // and every texture made for it
        if (frame) SDL_FreeSurface(frame);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Clears the frame to `under` and draws `texture` at its own size at (0, 0).
    void drawOver(SDL_Texture* texture, Argb under) {
        SDL_SetRenderDrawColor(renderer, under.r, under.g, under.b, 255);
        SDL_RenderClear(renderer);
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        const SDL_Rect to{0, 0, w, h};
        ASSERT_EQ(SDL_RenderCopy(renderer, texture, nullptr, &to), 0) << SDL_GetError();
        SDL_RenderFlush(renderer);
    }

    Argb shown(int x, int y) { return pixelOf(frame, x, y); }

    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Runs each test in a fresh empty directory, the working directory of the loader.
class InTempDir : public Rendering {
protected:
    void SetUp() override {
        Rendering::SetUp();
        before = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-map-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(before);
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
        Rendering::TearDown();
    }

    static void makeParent(const std::string& path) {
        if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent);
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        makeParent(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A w x h ARGB8888 BMP whose pixel (x, y) is argb(x, y).
    template <class F>
    static void writePicture(const std::string& path, int w, int h, F argb) {
        makeParent(path);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Argb c = argb(x, y);
                const std::uint32_t word = std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 |
                                           std::uint32_t{c.g} << 8 | c.b;
                std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x, &word, 4);
            }
        EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }

    static void writeSolid(const std::string& path, int w, int h, Argb c) {
        writePicture(path, w, h, [c](int, int) { return c; });
    }

    std::filesystem::path before;
    std::filesystem::path dir;
};

} // namespace kestrune::client::test
