// The thing's square and the pool insertion.
#include "kestrune/game/thing.hpp"

#include <utility>

namespace kestrune::game {

SDL_Rect Thing::rect() const {
    std::int32_t side = wadd(wmul(2, size), 1);
    return SDL_Rect{wsub(pos.x, size), wsub(pos.y, size), side, side};
}

void addThing(std::vector<ThingContainer>& pool, Thing t) {
    for (auto& slot : pool) {
        if (!slot.used) {
            slot.used = true;
            slot.t = std::move(t);
            return;
        }
    }
    pool.push_back(ThingContainer{true, std::move(t)});
}

} // namespace kestrune::game
