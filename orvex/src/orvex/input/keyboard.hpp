// The keyboard state: which keys are held, by SDL2 scancode.
#pragma once

#include <SDL_stdinc.h>
#include <cstddef>

namespace orvex {

// A view of SDL2's own key state array, not a copy: valid for the whole program and updated
// by SDL2 whenever events are polled.
class KeyboardState {
public:
    KeyboardState(const Uint8* state, std::size_t numKeys) : state_(state), numKeys_(numKeys) {}

    // The number of scancodes that SDL2 reports.
    std::size_t size() const { return numKeys_; }

    // Whether the key is held; a scancode beyond the array is never held.
    bool operator[](std::size_t scancode) const {
        return scancode < numKeys_ && state_[scancode] != 0;
    }

private:
    const Uint8* state_;
    std::size_t numKeys_;
};

// SDL2 must have been started.
KeyboardState getKeyboardState();

} // namespace orvex
