// A test fixture that renders 800 x 600 frames in software into a surface and reads their
// pixels back, with a solid-coloured texture of its own size and colour for every picture.
#pragma once

#include "support/print_color.hpp"
#include "support/software_view.hpp"

#include "kestrune/client/pictures.hpp"
#include "kestrune/game/world.hpp"
#include "orvex/video/picture.hpp"

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kestrune::client::test {

constexpr orvex::Color background{1, 2, 3};
constexpr orvex::Color parallax5Color{10, 20, 30};
constexpr orvex::Color parallax2Color{40, 50, 60};
constexpr orvex::Color foregroundColor{70, 80, 90};
constexpr orvex::Color lookLeftColor{250, 250, 0};
constexpr orvex::Color lookRightColor{0, 250, 250};
constexpr orvex::Color winColor{255, 255, 255};
constexpr orvex::Color loseColor{128, 0, 128};
constexpr orvex::Color blinkColor{0, 150, 200};
constexpr orvex::Color frameColor{75, 75, 75};
constexpr orvex::Color lifeColor{255, 0, 0};
constexpr orvex::Color ammoFrameColor{150, 150, 150};

// Picture sizes chosen so that, for the cameras used here, every layer's bottom-right corner
// stays visible beside the layers drawn over it.
constexpr int parallax5Size = 300;
constexpr int parallax2Size = 150;
constexpr int foregroundSize = 60;
constexpr int eyeW = 6;
constexpr int eyeH = 4;
constexpr int winW = 401;
constexpr int winH = 10;
constexpr int loseW = 100;
constexpr int loseH = 51;

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(view.open());
        surface = view.surface;
        renderer = view.renderer;
        pics.parallax5 = solid(parallax5Size, parallax5Size, parallax5Color);
        pics.parallax2 = solid(parallax2Size, parallax2Size, parallax2Color);
        pics.foreground = solid(foregroundSize, foregroundSize, foregroundColor);
        pics.lookLeft = solid(eyeW, eyeH, lookLeftColor);
        pics.lookRight = solid(eyeW, eyeH, lookRightColor);
        pics.win = solid(winW, winH, winColor);
        pics.lose = solid(loseW, loseH, loseColor);
        clear();
    }
    void TearDown() override {
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        view.close();
    }

    SDL_Texture* solid(int w, int h, orvex::Color c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        EXPECT_NE(s, nullptr) << SDL_GetError();
        if (!s) return nullptr;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
        SDL_Texture* t = orvex::fromSurface(renderer, s);
        SDL_FreeSurface(s);
        textures.push_back(t);
        return t;
    }

    void clear() {
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer);
    }

    // The pixel of the frame drawn so far.
    orvex::Color at(int x, int y) {
        if (x < 0 || x >= 800 || y < 0 || y >= 600) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") lies outside the frame";
            return {};
        }
        SDL_RenderFlush(renderer);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint32_t word = 0;
        std::memcpy(&word, row + 4 * x, 4);
        return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                static_cast<std::uint8_t>(word)};
    }

    // The w x h box at (x, y) shows `c` at its corners and not just outside them.
    void expectBox(orvex::Color c, int x, int y, int w, int h) {
        const int r = x + w - 1;
        const int b = y + h - 1;
        EXPECT_EQ(at(x, y), c) << "top-left (" << x << ", " << y << ")";
        EXPECT_EQ(at(r, y), c) << "top-right (" << r << ", " << y << ")";
        EXPECT_EQ(at(x, b), c) << "bottom-left (" << x << ", " << b << ")";
        EXPECT_EQ(at(r, b), c) << "bottom-right (" << r << ", " << b << ")";
        if (x > 0) {
            EXPECT_NE(at(x - 1, y), c) << "left of (" << x << ", " << y << ")";
        }
        if (y > 0) {
            EXPECT_NE(at(x, y - 1), c) << "above (" << x << ", " << y << ")";
        }
        if (r < 799) {
            EXPECT_NE(at(r + 1, b), c) << "right of (" << r << ", " << b << ")";
        }
        if (b < 599) {
            EXPECT_NE(at(r, b + 1), c) << "below (" << r << ", " << b << ")";
        }
    }

    // Only the bottom-right corner of a picture of size w x h placed at (x, y), for pictures
    // whose other corners lie off the view or under others.
    void expectBottomRight(orvex::Color c, int x, int y, int w, int h) {
        const int r = x + w - 1;
        const int b = y + h - 1;
        EXPECT_EQ(at(r, b), c) << "bottom-right (" << r << ", " << b << ")";
        EXPECT_NE(at(r + 1, b), c) << "right of (" << r << ", " << b << ")";
        EXPECT_NE(at(r, b + 1), c) << "below (" << r << ", " << b << ")";
    }

    // A player's w x h box at (x, y) in `body`, with the eye picture on its top-left corner.
    void expectPlayer(orvex::Color body, orvex::Color eye, int x, int y, int w, int h) {
        expectBox(eye, x, y, eyeW, eyeH);
        EXPECT_EQ(at(x + eyeW, y), body) << "beside the eyes at (" << x << ", " << y << ")";
        EXPECT_NE(at(x + eyeW, y - 1), body) << "above the box at (" << x << ", " << y << ")";
        EXPECT_NE(at(x - 1, y + eyeH), body) << "left of the box at (" << x << ", " << y << ")";
        expectBottomRight(body, x, y, w, h);
    }

    testing::SoftwareView view;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
    Pictures pics;
};

// A world of `n` players at the spawn point, the first one the own player.
inline game::World worldOf(int n) {
    game::World w;
    w.players.assign(static_cast<std::size_t>(n), game::Player{});
    for (game::Player& p : w.players)
        p.pos = game::spawnPoint;
    w.myself = 0;
    return w;
}

} // namespace kestrune::client::test
