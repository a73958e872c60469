// Small worlds for the simulation tests: players with the start weapon, blocks, ticks.
#pragma once

#include "kestrune/game/tick.hpp"
#include "kestrune/game/world.hpp"

namespace kestrune::game::scene {

// n players at the spawn point holding the start weapon, as the client creates them.
inline World withPlayers(int n) {
    World w;
    w.players.resize(static_cast<std::size_t>(n));
    for (Player& p : w.players) {
        p.pos = spawnPoint;
        p.acquire(fireBall);
    }
    w.myself = 0;
    return w;
}

inline Block block(int x, int y, int w, int h, bool platform = false) {
    return Block{IVec(x, y), IVec(w, h), platform};
}

inline void run(World& w, int ticks) {
    for (int i = 0; i < ticks; ++i)
        tick(w);
}

// One player standing still on a wide floor whose top is at y = 400: landed long enough ago
// that its vertical speed has settled (raw 6130), its top at y = 365.
inline World standing() {
    World w = withPlayers(1);
    w.blocks.push_back(block(0, 400, 800, 20));
    run(w, 150);
    return w;
}

} // namespace kestrune::game::scene
