// useNoDesktop and refuseInvisibleDisplay.
#include "orvex/system/display.hpp"

#include "orvex/system/exception.hpp"
#include "orvex/system/printable.hpp"
#include "orvex/system/x_server.hpp"

#include <SDL.h>
#include <cstdlib>
#include <string>
#include <string_view>

namespace orvex {

namespace {
bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
} // namespace

void useNoDesktop() {
    // An empty variable names nothing, and at a lower priority SDL2 would take it over a hint.
    for (const char* hint : {SDL_HINT_VIDEODRIVER, SDL_HINT_AUDIODRIVER})
        if (!named(hint)) SDL_SetHintWithPriority(hint, "dummy", SDL_HINT_OVERRIDE);
    // SDL2 connects to the session and system buses at every start, for screen savers, input
    // methods and thread priorities, and has no switch for it; where no session bus is named
    // but DISPLAY is, libdbus even runs dbus-launch to find one through the X server. A bus
    // address of no known kind fails at once, and SDL2 then leaves D-Bus alone.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

namespace {
// What SDL2 found where it looked for a display, as the refusal quotes it.
std::string displaysTried() {
    std::string tried = "DISPLAY is not set";
    if (named("DISPLAY")) {
        const std::string_view display = std::getenv("DISPLAY");
        // SDL2 fell back, so a server that answers turned the client away.
        tried = "DISPLAY=" + printable(display) + " could not be opened: " +
                (xServerAnswers(display) ? "the X server there refused the connection"
                                         : "no X server answers there");
    }
    if (named("WAYLAND_DISPLAY"))
        tried += "; WAYLAND_DISPLAY=" + printable(std::getenv("WAYLAND_DISPLAY")) +
                 " could not be opened";
    return tried;
}
} // namespace

void refuseInvisibleDisplay() {
    if (named(SDL_HINT_VIDEODRIVER)) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view picked = driver ? driver : "";
    if (picked != "offscreen" && picked != "dummy") return;
    throw SDLException("No display found (" + displaysTried() +
                       "); to run without a window, set SDL_VIDEODRIVER=offscreen");
}

} // namespace orvex
