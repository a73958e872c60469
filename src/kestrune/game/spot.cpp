// Weapon spots and their pick-up.
#include "kestrune/game/spot.hpp"

#include "kestrune/game/draw.hpp"
#include "kestrune/game/world.hpp"

#include <memory>

namespace kestrune::game {

bool SpotHandler::hitPlayer(World& world, Thing&, Player& p) const {
    if (p.ammo <= 0) {
        std::uint32_t i = uniformDraw(world.rnd, static_cast<std::uint32_t>(list.size()));
        p.acquire(*list[i]);
    }
    return false;
}

bool SpotHandler::hitBlock(World&, Thing&, const Block&) const {
    return false;
}

Thing weaponSpot(const World& world, IVec pos, bool gold) {
    Thing t;
    t.pos = pos;
    t.color = gold ? goldColor : silverColor;
    t.size = 6;
    t.handler = std::make_shared<const SpotHandler>(gold ? world.goldList : world.silverList);
    return t;
}

} // namespace kestrune::game
