// The push of players out of the blocks they entered.
#include "kestrune/game/collision.hpp"

#include "kestrune/game/world.hpp"

namespace kestrune::game {

void adjust(Side s, Player& t, int add) {
    int correction = s == Side::top || s == Side::left ? 1 : -1;
    if (s == Side::top || s == Side::bottom) {
        t.pos.y = wadd(t.pos.y, wadd(add, correction));
        t.speed.y = larger(t.speed.y, Fint(0));
    } else {
        t.pos.x = wadd(t.pos.x, wadd(add, correction));
        t.speed.x = larger(t.speed.x, Fint(0));
    }
}

void resolvePlayers(World& world) {
    constexpr Side order[] = {Side::top, Side::left, Side::right, Side::bottom};
    for (Player& plr : world.players) {
        for (const Block block : world.blocks) {
            if (!collide(bounds(plr), bounds(block))) continue;
            for (Side side : order) {
                if (block.platform && side != Side::bottom) continue;
                // An edge minus its whole-pixel speed is where it stood before this tick's
                // move, so the crossed side is known without the old position.
                Edge<Player> edge = sideOf<Player>(side);
                int before = wsub(edge(plr), speedOf(side, plr));
                int e = sideOf<Block>(opposite(side))(block);
                if (compOf(side)(before, e)) {
                    adjust(side, plr, wsub(e, edge(plr)));
                    if (side == Side::bottom) plr.lastStood = 0;
                    break;
                }
            }
        }
    }
}

} // namespace kestrune::game
