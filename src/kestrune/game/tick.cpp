// The things pass and the order of the four passes of a tick.
#include "kestrune/game/tick.hpp"

#include "kestrune/game/collision.hpp"
#include "kestrune/game/motion.hpp"
#include "kestrune/game/world.hpp"

#include <utility>

namespace kestrune::game {

void resolveThings(World& world) {
    // Handlers never add or remove slots: the slots present now are all the pass visits.
    ThingPool& pool = world.things;
    const std::size_t count = pool.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::as_const(pool)[i].used) continue;
        Thing& t = pool.thing(i);
        t.speed.x += t.acceleration.x;
        t.speed.y += t.acceleration.y;
        t.pos.x = wadd(t.pos.x, t.speed.x.toInt());
        t.pos.y = wadd(t.pos.y, t.speed.y.toInt());

        // A handler that keeps the thing may still have changed it: take its box afresh.
        SDL_Rect box = t.rect();
        bool removed = false;
        for (Player& p : world.players) {
            if (!collide(bounds(p), box)) continue;
            removed = t.handler->hitPlayer(world, t, p);
            if (removed) break;
            box = t.rect();
        }
        if (!removed) {
            for (const Block& b : world.blocks) {
                if (!collide(bounds(b), box)) continue;
                removed = t.handler->hitBlock(world, t, b);
                if (removed) break;
                box = t.rect();
            }
        }
        // Through the pool, so that its lowest free slot moves back.
        if (removed) pool.free(i);
    }
}

void tick(World& world) {
    movePlayers(world);
    resolvePlayers(world);
    resolveThings(world);
    increment(world);
}

} // namespace kestrune::game
