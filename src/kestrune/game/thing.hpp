// Thing: a projectile or a weapon spot; ThingContainer: one slot of the pool of things;
// ThingPool: the slots with the lowest index that may be free.
#pragma once

#include "kestrune/game/fint.hpp"
#include "orvex/video/color.hpp"

#include <SDL_rect.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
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

// The slots of the things, used like a vector of them. Beside the slots it keeps the lowest
// index that may be free (every slot below it is used), so that filling n slots in a row
// costs n steps, not n * n / 2. That index is a cache of the slots, not part of the state:
// equality and the digest see the slots only. It cannot go stale: every access that could
// free a slot (a mutable slot or iterator, a clear or resize) moves it back first, at worst
// to 0, which is always right; it never exceeds the number of slots.
class ThingPool {
public:
    using value_type = ThingContainer;
    using iterator = std::vector<ThingContainer>::iterator;
    using const_iterator = std::vector<ThingContainer>::const_iterator;

    ThingPool() = default;
    ThingPool(std::initializer_list<ThingContainer> slots) : slots_(slots) {}

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    void reserve(std::size_t n) { slots_.reserve(n); }

    const ThingContainer& operator[](std::size_t i) const { return slots_[i]; }
    const ThingContainer& back() const { return slots_.back(); }
    const_iterator begin() const { return slots_.begin(); }
    const_iterator end() const { return slots_.end(); }

    // Through these the caller may free slots: the cache moves back before it gets them.
    ThingContainer& operator[](std::size_t i) {
        mayFree(i);
        return slots_[i];
    }
    ThingContainer& back() {
        mayFree(slots_.size() - 1);
        return slots_.back();
    }
    iterator begin() {
        freeFrom_ = 0;
        return slots_.begin();
    }
    iterator end() {
        freeFrom_ = 0;
        return slots_.end();
    }
    void push_back(ThingContainer slot) { slots_.push_back(std::move(slot)); } // never below it
    void resize(std::size_t n) {
        mayFree(std::min(n, slots_.size())); // new slots are free; the cache stays in range
        slots_.resize(n);
    }
    void clear() {
        slots_.clear();
        freeFrom_ = 0;
    }

    // The thing of a slot, for a caller that changes the thing but never the slot's flag.
    Thing& thing(std::size_t i) { return slots_[i].t; }
    // Frees a used slot: the things pass's removal.
    void free(std::size_t i) {
        mayFree(i);
        slots_[i].used = false;
    }

    friend bool operator==(const ThingPool& a, const ThingPool& b) { return a.slots_ == b.slots_; }
    friend void addThing(ThingPool& pool, Thing t);

private:
    void mayFree(std::size_t i) { freeFrom_ = std::min(freeFrom_, i); }

    std::vector<ThingContainer> slots_;
    std::size_t freeFrom_ = 0;
};

// Fills the free slot with the lowest index, or appends one.
void addThing(ThingPool& pool, Thing t);

} // namespace kestrune::game
