// Which display SDL2 draws on: a client's refusal of a window that nobody would see, and a
// program without windows that needs no display, sound server or D-Bus at all.
#pragma once

namespace orvex {

// For a program that makes no window and plays no sound, before SDL_Init: asks SDL2 for its
// dummy video and audio drivers, each unless SDL_VIDEODRIVER or SDL_AUDIODRIVER names a
// driver, and keeps SDL2 off D-Bus. SDL2 would otherwise connect to the X server, the sound
// server and the D-Bus buses of the session that started the program, which costs descriptors
// and ties the program to that session, and where there is no display it starts only by
// falling back to its offscreen driver.
void useNoDesktop();

// For a program with a window, after SDL_Init: raises SDLException when SDL2 fell back to its
// offscreen or dummy video driver on its own (SDL_VIDEODRIVER unset or empty), where a window
// would exist in memory only. The message says what was found: DISPLAY unset, or the display
// it names without an X server or with one that refused the client, and WAYLAND_DISPLAY where
// it names a compositor; and how to run without a window. A driver that the user named is kept.
void refuseInvisibleDisplay();

} // namespace orvex
