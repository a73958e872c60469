// One pass of the main loop: redraw, wait for the server, then tick or apply a relayed input.
#include "kestrune/client/loop.hpp"

#include "kestrune/client/camera.hpp"
#include "kestrune/client/draw.hpp"
#include "kestrune/client/input.hpp"
#include "kestrune/client/own_player.hpp"
#include "kestrune/client/server_transfer.hpp"
#include "kestrune/game/tick.hpp"
#include "kestrune/text.hpp"
#include "orvex/system/delay.hpp"
#include "orvex/video/renderer.hpp"

#include <string>

namespace kestrune::client {

namespace {
// The slices of the waits for the server's next message and for room to send the own input.
constexpr std::uint32_t pollSlice = 5;
} // namespace

orvex::KeyboardState PassHooks::keys() {
    return orvex::getKeyboardState();
}

std::uint32_t restOfFrame(std::uint32_t elapsed) {
    return elapsed < 16 ? 16 - elapsed : 0;
}

void MainLoop::on(const SDL_QuitEvent&) {
    keepLooping = false;
}

void MainLoop::looping() {
    game::World& world = session->world;
    ticksBeforeFrame = SDL_GetTicks();

    orvex::fillRect(orvex::setColor(display, session->pictures.globalBgColor),
                    {0, 0, viewW, viewH});
    adjustCam(cam, ownPlayer(world));
    draw(display, cam, world, session->pictures, SDL_GetTicks());
    SDL_RenderPresent(display);

    // A server still silent or full when the grace after a quit signal ends, or one that closes
    // the connection after it: a quit in play is a normal end, so the pump just stops.
    const auto msg = receiveFromServer(*session, pollSlice);
    if (!msg) {
        keepLooping = false;
        return;
    }
    if (*msg != "GoOn") {
        auto plnr = toNumber<std::int32_t>(*msg);
        if (plnr == world.myself)
            throw ProtocolException("The server relayed the own input of player " +
                                    std::to_string(plnr));
        const auto input = receiveFromServer(*session, pollSlice);
        if (!input) {
            keepLooping = false;
            return;
        }
        handleMessage(world, *input, plnr);
        return;
    }

    auto toSend = encodeInput(hooks->keys());
    std::string_view input(toSend.data(), toSend.size());
    if (!sendToServer(*session, input, pollSlice)) {
        keepLooping = false;
        return;
    }
    game::tick(world);
    hooks->ticked(world);
    handleMessage(world, input, world.myself);

    if (auto rest = restOfFrame(SDL_GetTicks() - ticksBeforeFrame)) orvex::delay(rest);
}

} // namespace kestrune::client
