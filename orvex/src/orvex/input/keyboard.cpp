// getKeyboardState.
#include "orvex/input/keyboard.hpp"

#include <SDL_keyboard.h>

namespace orvex {

KeyboardState getKeyboardState() {
    int numKeys = 0;
    const Uint8* state = SDL_GetKeyboardState(&numKeys);
    // A count of zero or less gives an empty view, in which every key reads as not held.
    return KeyboardState(state, numKeys > 0 ? static_cast<std::size_t>(numKeys) : 0);
}

} // namespace orvex
