// The camera that follows the own player through a dead zone of the 800 x 600 view.
#pragma once

#include "kestrune/game/fint.hpp"
#include "kestrune/game/player.hpp"

namespace kestrune::client {

// Moves `cam` (the world point at the window's top-left corner) just far enough that the
// centre of `plr`'s standing box lies within x 250..550 and y 250..350 of the view.
void adjustCam(game::IVec& cam, const game::Player& plr);

} // namespace kestrune::client
