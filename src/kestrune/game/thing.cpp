// The thing's square and the pool insertion.
#include "kestrune/game/thing.hpp"

#include <utility>

namespace kestrune::game {

SDL_Rect Thing::rect() const {
    // For size 3 the side is 7 and the corner is at pos - 3, so pos is the middle pixel.
    std::int32_t side = wadd(wmul(2, size), 1);
    return SDL_Rect{wsub(pos.x, size), wsub(pos.y, size), side, side};
}

void addThing(ThingPool& pool, Thing t) {
    auto& slots = pool.slots_;
    std::size_t i = pool.freeFrom_;
    while (i < slots.size() && slots[i].used)
        ++i;
    if (i < slots.size()) {
        slots[i].used = true;
        slots[i].t = std::move(t);
    } else {
        slots.push_back(ThingContainer{true, std::move(t)});
    }
    // Slots up to i are now all used. After an append, i + 1 equals the new size, which keeps the
    // cache in range.
    pool.freeFrom_ = i + 1;
}

} // namespace kestrune::game
