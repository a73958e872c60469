// A test fixture with SDL2's video (and so its event queue) started on the dummy driver.
#pragma once

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace orvex::test {

class DummyVideo : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

} // namespace orvex::test
