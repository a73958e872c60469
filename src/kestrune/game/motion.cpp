// Player motion: acceleration steps, facing, shots and the whole-pixel move; tick counters.
#include "kestrune/game/motion.hpp"

#include "kestrune/game/world.hpp"

namespace kestrune::game {

void accelerate(Fint& f, int target, int q) {
    if (q == 0) throw MotionException("Acceleration step with divisor 0");
    Fint rTarget(target);
    f.a = wadd(f.a, wdiv(wsub(rTarget.a, f.a), q));
}

void movePlayers(World& world) {
    using Dir = Player::Dir;
    for (std::size_t i = 0; i < world.players.size(); ++i) {
        Player& p = world.players[i];
        if (p.dir != Dir::None) p.looksLeft = p.dir == Dir::Left;

        // The divisors are 32-bit and signed, like the rest of the simulation's arithmetic.
        if (p.dir == Dir::None || p.crouching) {
            accelerate(p.speed.x, 0, static_cast<std::int32_t>(p.lastStood + 15u));
        } else {
            accelerate(p.speed.x, p.dir == Dir::Left ? -3 : 3,
                       static_cast<std::int32_t>(2u * p.lastStood));
        }
        if (p.lastStood > 20u || !p.jumping) {
            accelerate(p.speed.y, 6, 15);
        } else {
            accelerate(p.speed.y, -5, 2);
        }

        if (p.shooting && p.coolDown >= p.weapon->coolDown && p.ammo > 0) {
            p.coolDown = 0;
            p.weapon->shoot(world, static_cast<std::int32_t>(i));
        }

        // No fraction is carried over: a speed below one pixel never moves the player.
        p.pos.x = wadd(p.pos.x, p.speed.x.toInt());
        p.pos.y = wadd(p.pos.y, p.speed.y.toInt());
    }
}

void increment(World& world) {
    for (Player& p : world.players) {
        ++p.lastStood; // unsigned: wraps
        p.coolDown = wadd(p.coolDown, 1);
        if (p.invicible > 0) --p.invicible;
    }
}

} // namespace kestrune::game
