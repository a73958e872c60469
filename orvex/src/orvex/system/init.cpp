// initSDL.
#include "orvex/system/init.hpp"

#include "orvex/system/exception.hpp"

#include <SDL.h>
#include <cstdio>
#include <string>

namespace orvex {

void initSDL(std::uint32_t code) {
    std::printf("init(%s)\n", std::to_string(code).c_str());
    if (SDL_Init(code) == -1) {
        // The console line and the failure's message are spelled differently, on purpose;
        // SDL2's own error text is not shown.
        std::printf("Initiliziation failed\n");
        throw SDLException("Initialization failed");
    }
    std::printf("Initialized\n");
}

void initSDL() {
    initSDL(allSubsystems);
}

} // namespace orvex
