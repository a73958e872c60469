// The own player of the world, looked up with a check of the own index.
#pragma once

#include "kestrune/game/player.hpp"
#include "kestrune/game/world.hpp"

namespace kestrune::client {

// players[myself]; an own index that names no player raises std::out_of_range.
const game::Player& ownPlayer(const game::World& world);

} // namespace kestrune::client
