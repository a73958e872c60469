// Pass 3 of the tick (move the things and run their handlers) and the whole tick.
#pragma once

namespace kestrune::game {

struct World;

// Pass 3: every used slot in index order is accelerated and moved, then tested at its new
// position against the players and then the blocks, both in index order. A handler result of
// true frees the slot at once and ends that thing's tests for this pass.
void resolveThings(World& world);

// One tick: movePlayers, resolvePlayers, resolveThings, increment. Inputs may change only
// between two ticks, and never before the first.
void tick(World& world);

} // namespace kestrune::game
