// The keyboard state seen without any key held.
#include "dummy_video.hpp"

#include "orvex/input/keyboard.hpp"

namespace orvex {
namespace {

using Keyboard = test::DummyVideo;

TEST_F(Keyboard, OneFlagPerScancodeAllFalseWithNoKeyHeld) {
    int numKeys = 0;
    // SDL's own count of scancodes, to check that the state has one flag per scancode.
    SDL_GetKeyboardState(&numKeys);
    const KeyboardState keys = getKeyboardState();
    ASSERT_GT(numKeys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(numKeys));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_FALSE(keys[i]) << "scancode " << i;
    // One past the end and the largest size_t must read as false rather than index outside the
    // array.
    EXPECT_FALSE(keys[keys.size()]);
    EXPECT_FALSE(keys[static_cast<std::size_t>(-1)]);
}

} // namespace
} // namespace orvex
