// Weapon kinds: shots, hits, scoring and the decision of the match; the built-in table.
#pragma once

#include "kestrune/game/fint.hpp"
#include "kestrune/game/thing.hpp"
#include "orvex/video/color.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::game {

class Weapon : public ThingHandler {
public:
    enum class Power : std::int32_t { small = 1, medium = 2, big = 3, heavy = 4 };

    Weapon(Power power, std::int32_t speed, std::int32_t coolDown, orvex::Color color,
           std::int32_t size);

    bool throughWalls = false;
    Power power = Power::small;
    std::int32_t speed = 0; // horizontal, whole pixels per tick
    std::int32_t coolDown = 0;
    orvex::Color color;
    std::int32_t size = 0;
    std::vector<std::int32_t> ySpeeds; // one projectile per entry; empty means one at 0
    Fint yAcc;

    // The shots that the kind grants when a player takes it.
    virtual std::int32_t ammo() const;
    // A fresh projectile bound to this weapon; `shoot` completes it.
    virtual Thing projectile() const;
    // Fires from players[plr] into the world's pool and charges the ammunition.
    virtual void shoot(World& world, std::int32_t plr) const;
    bool hitPlayer(World& world, Thing& self, Player& p) const override;
    bool hitBlock(World& world, Thing& self, const Block& b) const override;
};

// The built-in kinds, built before main and never changed afterwards.
extern const Weapon fireBall;
extern const Weapon ultraBall;
extern const Weapon lightAttack;
extern const Weapon miniBall;
extern const Weapon purpleBall;
extern const Weapon fallBall;

// The built-in kinds with their names, in the order they are built; a kind's place here is
// its number in the state digest.
struct NamedWeapon {
    std::u32string_view name;
    const Weapon* weapon;
};
extern const std::array<NamedWeapon, 6> builtInWeapons;

// The built-in kinds by name.
extern const std::map<std::u32string, const Weapon*> weapons;

// The vertical speeds of a weapon without its own.
extern const std::vector<std::int32_t> speed0;

} // namespace kestrune::game
