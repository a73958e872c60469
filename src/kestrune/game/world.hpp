// The whole simulated state of one match as one value: build it, step it, compare it.
#pragma once

#include "kestrune/game/block.hpp"
#include "kestrune/game/player.hpp"
#include "kestrune/game/thing.hpp"
#include "kestrune/game/weapon.hpp"

#include <SDL_rect.h>
#include <cstdint>
#include <random>
#include <vector>

namespace kestrune::game {

// The match outcome as this client sees it.
enum class EndState : std::int32_t { none = 0, win = 1, lose = 2 };

struct World {
    std::vector<Player> players; // created once, never resized during play
    std::vector<Block> blocks;
    ThingPool things;
    std::int32_t myself = -1;
    std::mt19937 rnd; // default seeding: 5489
    std::int32_t winPoints = 3;
    char32_t gameMode = 0xFFFF; // not set
    EndState endState = EndState::none;
    std::vector<const Weapon*> silverList{&fireBall};
    std::vector<const Weapon*> goldList{&purpleBall};

    friend bool operator==(const World&, const World&) = default;
};

inline SDL_Rect bounds(const Player& p) {
    return p.getBounds();
}
inline SDL_Rect bounds(const Block& b) {
    return SDL_Rect{b.pos.x, b.pos.y, b.size.x, b.size.y};
}

} // namespace kestrune::game
