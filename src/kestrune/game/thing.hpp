// Thing: a projectile or a weapon spot; ThingContainer: one slot of the pool of things.
#pragma once

#include "kestrune/game/fint.hpp"
#include "orvex/video/color.hpp"

#include <SDL_rect.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrune::game {

struct Block;
struct Player;
struct Thing;
struct World;

// What a thing does when its square overlaps a player or a block. A result of true removes
// the thing. Handlers get the live records and the world (scores, generator, outcome), and
// never add or remove pool slots.
class ThingHandler {
public:
    virtual ~ThingHandler() = default;
    virtual bool hitPlayer(World& world, Thing& self, Player& p) const = 0;
    virtual bool hitBlock(World& world, Thing& self, const Block& b) const = 0;
};

struct Thing {
    IVec pos; // centre of the square
    FVec speed;
    orvex::Color color;
    std::int32_t size = 0; // half side: the square is 2 * size + 1 wide
    // Index of the player who fired it in the world's players; -1 for none.
    std::int32_t owner = -1;
    // Projectiles point at their (static) weapon without owning it; spots own their list.
    std::shared_ptr<const ThingHandler> handler;
    FVec acceleration;

    SDL_Rect rect() const;

    friend bool operator==(const Thing&, const Thing&) = default;
};

struct ThingContainer {
    bool used = false;
    Thing t;

    friend bool operator==(const ThingContainer&, const ThingContainer&) = default;
};

// Fills the free slot with the lowest index, or appends one.
void addThing(std::vector<ThingContainer>& pool, Thing t);

} // namespace kestrune::game
