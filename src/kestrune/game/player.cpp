// Player operations: damage, respawn and taking a weapon.
#include "kestrune/game/player.hpp"

#include "kestrune/game/weapon.hpp"

namespace kestrune::game {

// A hit while invicible is positive changes nothing. Otherwise the hit sets invicible to 50, which
// onDeath then raises to 100.
bool Player::damage(std::int32_t amount, char32_t gameMode) {
    if (invicible > 0) return false;
    live = wsub(live, amount);
    invicible = 50;
    if (live <= 0) {
        onDeath(gameMode);
        return true;
    }
    return false;
}

void Player::onDeath(char32_t gameMode) {
    pos = spawnPoint;
    live = 5;
    invicible = 100;
    // Mode 'm' costs one point, floored at 0. Mode 's' clears the score, and any other mode keeps
    // it.
    if (gameMode == U'm') {
        points = wsub(points, 1);
        if (points < 0) points = 0;
    } else if (gameMode == U's') {
        points = 0;
    }
}

void Player::acquire(const Weapon& w) {
    ammo = w.ammo();
    weapon = &w;
}

} // namespace kestrune::game
