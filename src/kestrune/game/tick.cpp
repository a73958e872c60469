// The things pass and the order of the four passes of a tick.
#include "kestrune/game/tick.hpp"

#include "kestrune/game/collision.hpp"
#include "kestrune/game/motion.hpp"
#include "kestrune/game/world.hpp"

namespace kestrune::game {

void resolveThings(World& world) {
    // Handlers never add or remove slots: the slots present now are all the pass visits.
    const std::size_t count = world.things.size();
    for (std::size_t i = 0; i < count; ++i) {
        ThingContainer& tc = world.things[i];
        if (!tc.used) continue;
        Thing& t = tc.t;
        t.speed.x += t.acceleration.x;
        t.speed.y += t.acceleration.y;
        t.pos.x = wadd(t.pos.x, t.speed.x.toInt());
        t.pos.y = wadd(t.pos.y, t.speed.y.toInt());

        // A handler that keeps the thing may still have changed it: take its box afresh.
        SDL_Rect box = t.rect();
        for (Player& p : world.players) {
            if (!collide(bounds(p), box)) continue;
            tc.used = !t.handler->hitPlayer(world, t, p);
            if (!tc.used) break;
            box = t.rect();
        }
        if (!tc.used) continue;
        for (const Block& b : world.blocks) {
            if (!collide(bounds(b), box)) continue;
            tc.used = !t.handler->hitBlock(world, t, b);
            if (!tc.used) break;
            box = t.rect();
        }
    }
}

void tick(World& world) {
    movePlayers(world);
    resolvePlayers(world);
    resolveThings(world);
    increment(world);
}

} // namespace kestrune::game
