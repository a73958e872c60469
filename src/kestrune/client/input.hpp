// The 3-character input string: encoding the keyboard and applying it to a player.
#pragma once

#include "kestrune/game/world.hpp"
#include "orvex/input/keyboard.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrune::client {

// SDL scancodes of the controls.
inline constexpr std::size_t keyUp = 82, keyDown = 81, keyLeft = 80, keyRight = 79, keySpace = 44;

// "j" / "c" / "_" (Up wins over Down), "l" / "r" / "_" (Left wins over Right), "s" / "_".
std::array<char, 3> encodeInput(const orvex::KeyboardState& keys);

// Sets the input flags of players[plnr] from the first three characters of msg; fails on a
// shorter text or an index that names no player.
void handleMessage(game::World& world, std::string_view msg, std::int32_t plnr);

} // namespace kestrune::client
