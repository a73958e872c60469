// The event pump: drives a handler pass by pass until the handler stops it.
#pragma once

#include <SDL_events.h>
#include <concepts>

namespace orvex {

// A handler of the pump: runs while `keepLooping`; `on` gets every quit event, `looping` is
// one pass of the caller's work.
template <class H>
concept EventHandler = requires(H h, const SDL_QuitEvent& quit) {
    { h.keepLooping } -> std::convertible_to<bool>;
    h.on(quit);
    h.looping();
};

// Works on its own copy of the handler; the caller's value is never changed.
// keepLooping is tested only before the queue is drained, so the pass after a quit event
// still runs in full. Events arriving during a pass wait in SDL2's queue for the next drain.
// Only quit events reach the handler; every other event is dropped.
template <EventHandler Handler>
void eventLoop(Handler that) {
    SDL_Event polledEvent;
    while (that.keepLooping) {
        while (SDL_PollEvent(&polledEvent)) {
            if (polledEvent.type == SDL_QUIT) that.on(polledEvent.quit);
        }
        that.looping();
    }
}

} // namespace orvex
