// Weapon spots: fixed pick-up places that hand a random weapon of their own list to a player
// who has run out of ammunition.
#pragma once

#include "kestrune/game/fint.hpp"
#include "kestrune/game/thing.hpp"

#include <utility>
#include <vector>

namespace kestrune::game {

class Weapon;

inline constexpr orvex::Color silverColor{150, 150, 200};
inline constexpr orvex::Color goldColor{200, 180, 130};

// The handlers of a spot. The list is the spot's own copy, fixed when the spot is made;
// handlers are shared between copies of a world, so it never changes.
class SpotHandler : public ThingHandler {
public:
    explicit SpotHandler(std::vector<const Weapon*> list) : list(std::move(list)) {}

    // A player without ammunition takes a weapon drawn from the list; always false.
    bool hitPlayer(World& world, Thing& self, Player& p) const override;
    // Blocks never affect a spot: false.
    bool hitBlock(World& world, Thing& self, const Block& b) const override;

    const std::vector<const Weapon*> list;
};

// A silver or gold spot centred on pos, carrying the world's current silverList or goldList.
// It is not inserted into the pool; the caller does that with addThing.
Thing weaponSpot(const World& world, IVec pos, bool gold);

} // namespace kestrune::game
