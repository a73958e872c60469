// Encoding and applying the input string.
#include "kestrune/client/input.hpp"

#include "kestrune/client/session.hpp"
#include "kestrune/text.hpp"

#include <string>

namespace kestrune::client {

std::array<char, 3> encodeInput(const orvex::KeyboardState& keys) {
    // '_' marks an idle slot; handleMessage treats any character but the expected letter as off.
    std::array<char, 3> toSend{'_', '_', '_'};
    if (keys[keyUp])
        toSend[0] = 'j';
    else if (keys[keyDown])
        toSend[0] = 'c';
    if (keys[keyLeft])
        toSend[1] = 'l';
    else if (keys[keyRight])
        toSend[1] = 'r';
    if (keys[keySpace]) toSend[2] = 's';
    return toSend;
}

void handleMessage(game::World& world, std::string_view msg, std::int32_t plnr) {
    // Checked before the index, so a short text fails even for a valid player; characters past the
    // third are ignored.
    if (msg.size() < 3)
        throw ProtocolException("Input of player " + std::to_string(plnr) + " is shorter than " +
                                "three characters: \"" + printableText(msg) + "\"");
    if (plnr < 0 || static_cast<std::size_t>(plnr) >= world.players.size())
        throw ProtocolException("Input for " + std::to_string(plnr) + ", which is no player");
    game::Player& p = world.players[static_cast<std::size_t>(plnr)];
    // Both flags come from one character, so at most one is set; "jl_" jumps, moves Left and does
    // not shoot.
    p.jumping = msg[0] == 'j';
    p.crouching = msg[0] == 'c';
    // Any second character but 'l' or 'r', such as '_', gives Dir::None.
    p.dir = msg[1] == 'l'   ? game::Player::Dir::Left
            : msg[1] == 'r' ? game::Player::Dir::Right
                            : game::Player::Dir::None;
    p.shooting = msg[2] == 's';
}

} // namespace kestrune::client
