// Player: one player's state, its collision box, damage, death and respawn.
#pragma once

#include "kestrune/game/fint.hpp"

#include <SDL_rect.h>
#include <cstdint>

namespace kestrune::game {

class Weapon;

// Where every player starts and respawns; maps have no spawn points of their own.
inline constexpr IVec spawnPoint{200, 200};

struct Player {
    enum class Dir : std::int32_t { Left = 0, None = 1, Right = 2 };

    IVec pos;
    FVec speed;
    Dir dir = Dir::None;
    bool jumping = false;
    bool crouching = false;
    bool shooting = false;
    std::int32_t coolDown = 0;
    std::int32_t invicible = 0;
    std::int32_t ammo = 0;
    // One of the shared built-in weapons; never owned.
    const Weapon* weapon = nullptr;
    std::int32_t live = 5;
    std::int32_t points = 0;
    std::uint32_t lastStood = 0;
    bool looksLeft = false;

    // Applies a hit; true when it killed (and so respawned) the player. `gameMode` is the
    // world's scoring mode, which decides what the death costs.
    bool damage(std::int32_t amount, char32_t gameMode);
    void onDeath(char32_t gameMode);

    // 20 x 35 at pos; while crouching 20 x 25, 10 rows lower (same bottom edge).
    SDL_Rect getBounds() const {
        if (crouching) return SDL_Rect{pos.x, wadd(pos.y, 10), 20, 25};
        return SDL_Rect{pos.x, pos.y, 20, 35};
    }

    // Takes the weapon kind with the ammunition it grants; the old ammunition is dropped.
    void acquire(const Weapon& w);

    friend bool operator==(const Player&, const Player&) = default;
};

} // namespace kestrune::game
