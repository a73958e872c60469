// Command line, console prompts and the seed.
#include "kestrune/server/startup.hpp"

#include "kestrune/limits.hpp"
#include "kestrune/net.hpp"
#include "kestrune/server/config_file.hpp"
#include "kestrune/server/descriptor_room.hpp"
#include "kestrune/server/state.hpp"
#include "kestrune/text.hpp"
#include "orvex/system/console_input.hpp"
#include "orvex/system/console_line.hpp"
#include "orvex/system/display.hpp"
#include "orvex/system/init.hpp"

#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>

namespace kestrune::server {

namespace {
// One whole answer line, trimmed; the end of the input reads as an empty answer, and a line
// past the bound or a console that fails ends the server.
std::string ask(const char* prompt) {
    // Its own reader of standard input, which waits for input left non-blocking.
    static orvex::ConsoleInput consoleInput;
    static std::istream console(&consoleInput);
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    std::string line;
    orvex::readConsoleLine(console, line);
    return std::string(trim(line));
}

std::int32_t playerCount(std::string_view answer) {
    auto count = toNumber<std::int32_t>(answer);
    // The relay waits for one input per player and tick: without players it could never tick.
    if (count < 1) throw ConvException("The player count must be at least 1");
    if (count > maxPlayers)
        throw ConvException("The player count must be at most " + std::to_string(maxPlayers));
    return count;
}
} // namespace

void startUp(const std::vector<std::string>& args) {
    if (args.size() > 2) throw std::runtime_error("Too many arguments");
    configFileName = args.size() == 2 ? args[1] : "game.txt";
    config = configLines();

    // The server pumps no events, so SDL's handlers would turn Ctrl-C and SIGTERM into quit
    // events nobody reads, and nothing could stop the relay.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // It makes no window and plays no sound: no X server, sound server or D-Bus of the
    // desktop it was started from, and no display needed.
    orvex::useNoDesktop();
    orvex::initSDL();
    orvex::net::initNet();

    std::string portText = ask("Port? ");
    if (!portText.empty()) net::port = toPort(portText);
    socs.assign(static_cast<std::size_t>(playerCount(ask("Spielerzahl? "))), {});
    checkDescriptorRoom(socs.size());
    seed = std::random_device{}();
    std::puts("Bereit! Warte auf Spieler");
}

} // namespace kestrune::server
