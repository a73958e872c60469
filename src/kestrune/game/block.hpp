// Block: one rectangle of the level; a platform is a one-way floor.
#pragma once

#include "kestrune/game/fint.hpp"

namespace kestrune::game {

struct Block {
    IVec pos;
    IVec size;
    bool platform = false;

    friend bool operator==(const Block&, const Block&) = default;
};

} // namespace kestrune::game
