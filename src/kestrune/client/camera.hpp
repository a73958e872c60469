// The camera that follows the own player through a dead zone of the 800 x 600 view.
#pragma once

#include "kestrune/game/fint.hpp"
#include "kestrune/game/player.hpp"

namespace kestrune::client {

// The dead zone in window pixels. The picture generator sizes the parallax layers by it.
inline constexpr int deadZoneLeft = 250;
inline constexpr int deadZoneRight = 550;
inline constexpr int deadZoneTop = 250;
inline constexpr int deadZoneBottom = 350;

// Moves `cam` (the world point at the window's top-left corner) just far enough that the
// centre of `plr`'s standing box lies within the dead zone of the view.
void adjustCam(game::IVec& cam, const game::Player& plr);

} // namespace kestrune::client
