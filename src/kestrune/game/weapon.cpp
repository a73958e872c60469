// The weapon kinds' operations and the built-in table.
#include "kestrune/game/weapon.hpp"

#include "kestrune/game/world.hpp"

#include <utility>

namespace kestrune::game {

Weapon::Weapon(Power power, std::int32_t speed, std::int32_t coolDown, orvex::Color color,
               std::int32_t size)
    : power(power), speed(speed), coolDown(coolDown), color(color), size(size) {}

// acquire grants this many shots and replaces the old count: small 20, medium 10, big 5, heavy 1.
// The result is 0 only for a value outside the four.
std::int32_t Weapon::ammo() const {
    switch (power) {
    case Power::small:
        return 20;
    case Power::medium:
        return 10;
    case Power::big:
        return 5;
    case Power::heavy:
        return 1;
    }
    return 0;
}

Thing Weapon::projectile() const {
    Thing t;
    t.speed = FVec(Fint(speed), Fint(0));
    t.color = color;
    t.size = size;
    // Non-owning: the built-in weapons outlive every thing, and nothing is allocated.
    t.handler = std::shared_ptr<const ThingHandler>(std::shared_ptr<void>(), this);
    return t;
}

void Weapon::shoot(World& world, std::int32_t plr) const {
    std::int32_t sign = world.players[plr].looksLeft ? -1 : 1;
    const auto& vs = ySpeeds.empty() ? speed0 : ySpeeds;
    for (std::int32_t v : vs) {
        Thing pr = projectile();
        SDL_Rect b = bounds(world.players[plr]);
        // Example: a box at (100, 200) with size 5 gives centre (135, 204) when looking right and
        // (85, 204) when looking left.
        pr.pos = IVec(wadd(wadd(wadd(b.x, 10), wmul(20, sign)), wmul(size, sign)), wadd(b.y, 4));
        pr.speed.x.a = wmul(pr.speed.x.a, sign);
        pr.speed.y = Fint(v);
        pr.owner = plr;
        pr.acceleration = FVec(Fint(0), yAcc);
        addThing(world.things, std::move(pr));
    }
    Player& p = world.players[plr];
    // Two or more projectiles cost 2 and others cost 1, floored at 0. purpleBall fires three
    // projectiles for 2, so its 10 shots last five volleys.
    p.ammo = wsub(p.ammo, ySpeeds.size() >= 2 ? 2 : 1);
    if (p.ammo < 0) p.ammo = 0;
}

bool Weapon::hitPlayer(World& world, Thing& self, Player& p) const {
    // The power's value is the damage. Points move only on a kill: killing oneself costs one,
    // floored at 0, and any other kill gains one.
    if (p.damage(static_cast<std::int32_t>(power), world.gameMode)) {
        Player& owner = world.players[self.owner];
        if (&owner == &p) {
            owner.points = wsub(owner.points, 1);
            if (owner.points < 0) owner.points = 0;
        } else {
            owner.points = wadd(owner.points, 1);
            // The match is decided once, when the killer reaches exactly winPoints. This client
            // wins only when the killer is its own player.
            if (owner.points == world.winPoints && world.endState == EndState::none)
                world.endState = self.owner == world.myself ? EndState::win : EndState::lose;
        }
    }
    // The thing is removed on every player hit, also one ignored because the target is invicible.
    return true;
}

bool Weapon::hitBlock(World&, Thing&, const Block&) const {
    // None of the six built-ins sets throughWalls, so each ends at the first block it touches.
    return !throughWalls;
}

namespace {
Weapon withYSpeeds(Weapon w, std::vector<std::int32_t> ys, Fint acc = Fint()) {
    w.ySpeeds = std::move(ys);
    w.yAcc = acc;
    return w;
}
} // namespace

using P = Weapon::Power;

const Weapon fireBall{P::big, 7, 40, {255, 0, 0}, 5};
const Weapon ultraBall{P::heavy, 5, 30, {255, 100, 20}, 7};
const Weapon lightAttack{P::medium, 12, 30, {255, 220, 20}, 3};
const Weapon miniBall{P::small, 7, 5, {120, 220, 20}, 1};
const Weapon purpleBall = withYSpeeds(Weapon{P::medium, 6, 65, {255, 0, 230}, 4}, {-2, 0, 2});
const Weapon fallBall = withYSpeeds(Weapon{P::big, 5, 40, {10, 10, 230}, 7}, {-3}, Fint(2, 10));

// Addresses and literals only, so the list is ready before any dynamic initialisation.
constinit const std::array<NamedWeapon, 6> builtInWeapons{{
    {U"fireBall", &fireBall},
    {U"ultraBall", &ultraBall},
    {U"lightAttack", &lightAttack},
    {U"miniBall", &miniBall},
    {U"purpleBall", &purpleBall},
    {U"fallBall", &fallBall},
}};

// The map reads only the constinit table's addresses. The six names differ, so every kind gets an
// entry.
const std::map<std::u32string, const Weapon*> weapons = [] {
    std::map<std::u32string, const Weapon*> byName;
    for (const NamedWeapon& w : builtInWeapons)
        byName.emplace(w.name, w.weapon);
    return byName;
}();

// The single 0 makes a weapon without ySpeeds fire one level projectile.
const std::vector<std::int32_t> speed0{0};

} // namespace kestrune::game
