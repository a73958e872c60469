// The client's start-up order: SDL, SDL2_net, the hand-shake, the window, the map, the loop.
#include "kestrune/client/run.hpp"

#include "kestrune/client/connect.hpp"
#include "kestrune/client/draw.hpp"
#include "kestrune/client/map.hpp"
#include "kestrune/client/session.hpp"
#include "orvex/events/event_loop.hpp"
#include "orvex/ext/descriptor_limit.hpp"
#include "orvex/ext/net.hpp"
#include "orvex/system/console_input.hpp"
#include "orvex/system/display.hpp"
#include "orvex/system/init.hpp"
#include "orvex/system/signals.hpp"
#include "orvex/system/window.hpp"
#include "orvex/video/renderer.hpp"

#include <cstdio>
#include <iostream>

namespace kestrune::client {

void runClient(PassHooks& hooks) {
    {
        // A quit signal during SDL's start, which can take seconds on a slow display, waits
        // for our handler instead of leaving only SDL's quit event, which nothing reads
        // before the match; it then ends the console wait at once.
        const orvex::QuitSignalsHeld untilNoted;
        orvex::initSDL();
        // Ctrl-C and SIGTERM stay a quit event, seen between two passes, and never break off
        // a receive or a send; the waits for the console and the server see them at once.
        orvex::noteQuitSignalsAndRestartCalls();
    }
    // Before the prompt: a player whom nobody can see must not take a place in a match.
    orvex::refuseInvisibleDisplay();
    orvex::net::initNet();
    // Whatever limit the client inherits, its connection must fit the socket set's select().
    orvex::net::fitDescriptorLimitToSelect();
    // One session for the life of the program: nothing is released at the end.
    static Session session;
    static orvex::ConsoleInput consoleInput(
        [] { throw QuitException("A quit signal ended the wait for a console line"); });
    // Read with orvex::readConsoleLine only, which hands that quit on to the caller.
    static std::istream console(&consoleInput);
    connect(session, console, std::cout);
    SDL_Window* window = orvex::createCenteredWindow("Kestrune", viewW, viewH, 0);
    SDL_Renderer* display = orvex::createRenderer(window, 0);
    load(display, session.globalMapName, session.world, session.pictures);
    std::puts("main loop");
    std::fflush(stdout);
    orvex::eventLoop(MainLoop{display, {0, 0}, 0, true, &session, &hooks});
}

} // namespace kestrune::client
