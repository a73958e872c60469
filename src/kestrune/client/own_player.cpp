// Own player lookup.
#include "kestrune/client/own_player.hpp"

#include <stdexcept>
#include <string>

namespace kestrune::client {

const game::Player& ownPlayer(const game::World& world) {
    // A negative index, or one at or past the number of players (3 with three players), throws
    // instead of reading outside players.
    const auto me = world.myself;
    if (me < 0 || static_cast<std::size_t>(me) >= world.players.size())
        throw std::out_of_range("Own player index " + std::to_string(me) + " names no player");
    return world.players[static_cast<std::size_t>(me)];
}

} // namespace kestrune::client
