// Rectangle operations: sizes as stored and placing one box relative to another.
#include "orvex/video/rect.hpp"

#include <gtest/gtest.h>

namespace orvex {
namespace {

// width and height give w and h as stored, so zero and negative sizes come back unchanged.
TEST(Rect, WidthAndHeightAsStored) {
    for (SDL_Rect r : {SDL_Rect{1, 2, 30, 40}, SDL_Rect{0, 0, 0, 0}, SDL_Rect{5, 5, -3, -7}}) {
        EXPECT_EQ(width(r), r.w);
        EXPECT_EQ(height(r), r.h);
    }
}

// The result's x and y are the origin's plus the box's, its size is the box's, and the origin's
// size is unused: -40 + 200 gives 160, and -33 + 200 gives 167.
TEST(Rect, AbsoluteTakesThePositionOfTheOriginAndTheSizeOfTheBox) {
    struct Case {
        SDL_Rect origin, relative, expected;
    };
    const Case cases[] = {
        {{10, 20, 5, 5}, {1, 2, 30, 40}, {11, 22, 30, 40}},
        {{-40, -33, 0, 0}, {200, 200, 20, 35}, {160, 167, 20, 35}},
        {{INT32_MAX, 0, 0, 0}, {1, 0, 1, 1}, {INT32_MIN, 0, 1, 1}}, // wraps
    };
    for (const auto& c : cases) {
        SDL_Rect r = absolute(c.origin, c.relative);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

} // namespace
} // namespace orvex
