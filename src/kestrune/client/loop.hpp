// MainLoop: the handler of the event pump; every pass redraws, waits for one server message
// and acts on it (a tick on "GoOn", another player's input otherwise). A pass whose server
// stays silent or takes no input through the grace after a quit signal, or closes the
// connection after the signal, stops the pump instead.
#pragma once

#include "kestrune/client/session.hpp"
#include "kestrune/game/fint.hpp"
#include "orvex/input/keyboard.hpp"

#include <SDL.h>
#include <cstdint>

namespace kestrune::client {

// Where a pass takes its keys from and whom it tells of a finished tick. The program reads
// the keyboard; tests script the keys and watch the world.
class PassHooks {
public:
    virtual ~PassHooks() = default;
    virtual orvex::KeyboardState keys();
    // After the four passes of a tick, before the own input is applied.
    virtual void ticked(const game::World&) {}
};

// The pacing of a tick: the milliseconds to sleep after `elapsed` (an unsigned difference
// of tick counts) so that a pass lasts at least 16 ms; 0 for none.
std::uint32_t restOfFrame(std::uint32_t elapsed);

struct MainLoop {
    SDL_Renderer* display = nullptr;
    game::IVec cam;
    std::uint32_t ticksBeforeFrame = 0;
    bool keepLooping = true;
    Session* session = nullptr;
    PassHooks* hooks = nullptr;

    void on(const SDL_QuitEvent& ev);
    void looping();
};

} // namespace kestrune::client
