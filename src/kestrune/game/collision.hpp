// The overlap test of two boxes and the pass that pushes players out of the blocks they
// entered, through the side they came in by.
#pragma once

#include "kestrune/game/block.hpp"
#include "kestrune/game/player.hpp"
#include "kestrune/game/wrap.hpp"
#include "orvex/video/rect.hpp"

#include <SDL_rect.h>
#include <cstdint>

namespace kestrune::game {

struct World;

// The sides of a box, in the order in which they are tested.
enum class Side : std::int32_t { top = 0, left = 1, right = 2, bottom = 3 };

// True when the two inclusive boxes share at least one pixel.
constexpr bool collide(SDL_Rect r1, SDL_Rect r2) {
    using orvex::height;
    using orvex::width;
    if (wsub(wadd(r1.x, width(r1)), 1) < r2.x) return false;
    if (wsub(wadd(r2.x, width(r2)), 1) < r1.x) return false;
    if (wsub(wadd(r1.y, height(r1)), 1) < r2.y) return false;
    if (wsub(wadd(r2.y, height(r2)), 1) < r1.y) return false;
    return true;
}

constexpr Side opposite(Side s) {
    return static_cast<Side>(3 - static_cast<std::int32_t>(s));
}

// Edges: the outermost column or row inside the object. A player's edges are those of its
// standing 20 x 35 box, also while it crouches.
constexpr int top(const Player& t) {
    return t.pos.y;
}
constexpr int left(const Player& t) {
    return t.pos.x;
}
constexpr int right(const Player& t) {
    return wadd(t.pos.x, 19);
}
constexpr int bottom(const Player& t) {
    return wadd(t.pos.y, 34);
}
constexpr int top(const Block& t) {
    return t.pos.y;
}
constexpr int left(const Block& t) {
    return t.pos.x;
}
constexpr int right(const Block& t) {
    return wsub(wadd(t.pos.x, t.size.x), 1);
}
constexpr int bottom(const Block& t) {
    return wsub(wadd(t.pos.y, t.size.y), 1);
}

template <class T>
using Edge = int (*)(const T&);
using Comparison = bool (*)(int, int);

// The edge operation of a side, for players (T = Player) or blocks (T = Block).
template <class T>
constexpr Edge<T> sideOf(Side s) {
    switch (s) {
    case Side::top:
        return &top;
    case Side::left:
        return &left;
    case Side::right:
        return &right;
    case Side::bottom:
        return &bottom;
    }
    return &top;
}

// Greater-than for top and left, less-than for right and bottom.
constexpr Comparison compOf(Side s) {
    if (s == Side::top || s == Side::left) return [](int a, int b) { return a > b; };
    return [](int a, int b) { return a < b; };
}

// The player's whole-pixel speed on the axis of the side: how far that edge moved this tick.
constexpr int speedOf(Side s, const Player& t) {
    return s == Side::top || s == Side::bottom ? t.speed.y.toInt() : t.speed.x.toInt();
}

// Moves the player by add and one more pixel away from the block, then drops a negative speed
// component on that axis (on every side: a positive one is kept, whatever the side).
void adjust(Side s, Player& t, int add);

// Pass 2 of the tick: every player against every block, both in index order; each block
// pushes a player at most once, and a push from above records ground contact.
void resolvePlayers(World& world);

} // namespace kestrune::game
