// Pass 1 of the tick (turn, accelerate, shoot and move every player) and pass 4 (the
// per-player counters).
#pragma once

#include "kestrune/game/fint.hpp"

#include <stdexcept>

namespace kestrune::game {

struct World;

// A divisor of 0 in an acceleration step: the tick order was broken (an input applied before
// the first tick), or a player's ground counter has wrapped.
class MotionException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Closes a 1/q share of the gap between f and target px/tick, truncated to whole raw units,
// so the speed settles just short of the target. Throws MotionException when q is 0.
void accelerate(Fint& f, int target, int q);

// Pass 1: every player in index order is turned, accelerated, may fire (from its box before
// the move) and is moved by its whole-pixel speed. Reads the input flags, never writes them.
void movePlayers(World& world);

// Pass 4: lastStood and coolDown count up, invulnerability counts down to 0.
void increment(World& world);

} // namespace kestrune::game
