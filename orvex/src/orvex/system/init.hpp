// Starting SDL2, with its console lines.
#pragma once

#include <cstdint>

namespace orvex {

// Every SDL2 subsystem: timer, audio, video, joystick, haptic, game controller and events.
// Fixed here rather than taken from SDL_INIT_EVERYTHING, whose value differs between SDL2
// versions and would change both what starts and the console line.
inline constexpr std::uint32_t allSubsystems = 0x7231;

// Writes "init(<code>)", starts the subsystems in `code`, then writes "Initialized".
// SDL2 is linked with the program, so there is nothing to load first.
// Raises SDLException("Initialization failed") when SDL_Init fails.
void initSDL(std::uint32_t code);

// initSDL(allSubsystems): what both programs call before anything else.
void initSDL();

} // namespace orvex
