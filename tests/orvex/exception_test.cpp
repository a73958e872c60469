// SDLException's messages and sdlEnforce's pass-through of every result but -1.
#include "orvex/system/enforce.hpp"
#include "orvex/system/exception.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace orvex {
namespace {

TEST(SDLException, TakesSDLsErrorTextWhenBuiltAndOnlyWhenNoMessageIsGiven) {
    // With SDL's error cleared, a default-built exception has an empty message.
    SDL_ClearError();
    EXPECT_STREQ(SDLException().what(), "");

    SDL_SetError("Invalid renderer");
    const SDLException fromSDL;
    // Changing SDL's error after construction must not alter the message already taken.
    SDL_SetError("a later error");
    EXPECT_STREQ(fromSDL.what(), "Invalid renderer"); // copied, not a view of SDL's buffer

    EXPECT_STREQ(SDLException("Failed to load Bitmap").what(), "Failed to load Bitmap");
    // An explicit empty message is kept even though SDL's error now holds text.
    EXPECT_STREQ(SDLException("").what(), "");
}

TEST(SDLEnforce, ReturnsEveryResultButMinusOne) {
    // Neighbours of -1 and both ends of int's range pass through unchanged.
    for (int t : {0, 7, -2, 1, INT_MIN, INT_MAX})
        EXPECT_EQ(sdlEnforce(t), t);
}

TEST(SDLEnforce, RaisesSDLsErrorTextForMinusOne) {
    // Set just before the call, so the caught text must be SDL's error at the time of the failure.
    SDL_SetError("Parameter 'texture' is invalid");
    try {
        sdlEnforce(-1);
        FAIL() << "no exception";
    } catch (const SDLException& e) {
        EXPECT_STREQ(e.what(), "Parameter 'texture' is invalid");
    }
}

} // namespace
} // namespace orvex
