// Weapon spots and their pick-up.
#include "kestrune/game/spot.hpp"

#include "kestrune/game/draw.hpp"
#include "kestrune/game/world.hpp"

#include <memory>

namespace kestrune::game {

bool SpotHandler::hitPlayer(World& world, Thing&, Player& p) const {
    // A spot configured with an empty list hands nothing out and draws nothing, on every
    // client alike, instead of ending the match for everybody.
    if (p.ammo <= 0 && !list.empty()) {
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
