// A scripted match of four players, run twice: the same state after every tick, a pinned final
// digest and a pinned fold of every tick's digest, so that any change of the simulation's
// results shows, also one that the match later converges away from.
#include "kestrune/game/collision.hpp"
#include "kestrune/game/digest.hpp"
#include "kestrune/game/spot.hpp"
#include "scene.hpp"

#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include <vector>

namespace kestrune::game {
namespace {

constexpr int matchTicks = 20000;

// A room walled on every side: a floor with a seam, three one-way platforms, a pillar, and
// spots of both kinds on the floor and on a platform. Most projectiles end at a wall, but those
// fired leftwards from beside the left wall start inside it and fly on out of the room.
World startMatch() {
    using scene::block;
    World w = scene::withPlayers(4);
    w.rnd.seed(20240611u);
    w.gameMode = U'm';
    w.winPoints = 6;
    w.silverList = {&fireBall, &miniBall, &lightAttack};
    w.goldList = {&purpleBall, &fallBall, &ultraBall};
    w.blocks = {
        block(0, 0, 800, 20),           block(0, 0, 20, 600),
        block(780, 0, 20, 600),         block(0, 560, 400, 40),
        block(400, 560, 400, 40),       block(380, 480, 40, 80),
        block(100, 450, 200, 10, true), block(500, 450, 200, 10, true),
        block(300, 340, 200, 10, true),
    };
    addThing(w.things, weaponSpot(w, IVec(60, 545), false));
    addThing(w.things, weaponSpot(w, IVec(740, 545), true));
    addThing(w.things, weaponSpot(w, IVec(400, 325), true));
    return w;
}

// FNV-1a over the per-tick digests, each as eight little-endian bytes.
std::uint64_t fold(const std::vector<std::uint64_t>& digests) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint64_t d : digests) {
        for (int i = 0; i < 8; ++i) {
            h ^= (d >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The input script: each player holds an input for a few ticks, then takes the next one, all
// from one small linear congruential generator. Up wins over Down as on the client.
class Script {
public:
    void apply(World& w) {
        for (std::size_t i = 0; i < w.players.size(); ++i) {
            if (hold[i]-- > 0) continue;
            std::uint32_t r = next();
            Player& p = w.players[i];
            p.dir = static_cast<Player::Dir>((r >> 8) % 3);
            std::uint32_t vertical = (r >> 12) % 8;
            p.jumping = vertical < 2;
            p.crouching = vertical == 2;
            p.shooting = (r >> 16) % 4 != 0;
            hold[i] = static_cast<int>((r >> 20) % 24);
        }
    }

private:
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    std::uint32_t state = 7;
    int hold[4] = {};
};

// What the match went through, so the pinned digest is known to cover the rules.
struct Seen {
    int shots = 0, deaths = 0, draws = 0, rising = 0, onPlatform = 0;
    std::set<const Weapon*> kinds;

    void after(const World& w, const std::mt19937& rndBefore) {
        if (w.rnd != rndBefore) ++draws;
        for (const Player& p : w.players) {
            if (p.coolDown == 1) ++shots;
            kinds.insert(p.weapon);
            if (p.invicible == 99) ++deaths;
            if (p.speed.y.toInt() < 0) ++rising;
            for (const Block& b : w.blocks) {
                bool above = right(p) >= left(b) && left(p) <= right(b);
                if (b.platform && p.lastStood == 1 && bottom(p) + 1 == top(b) && above)
                    ++onPlatform;
            }
        }
    }
};

TEST(Match, ScriptedMatchIsDeterministic) {
    std::vector<std::uint64_t> digests;
    digests.reserve(matchTicks);
    Seen seen;
    {
        World w = startMatch();
        Script script;
        for (int t = 0; t < matchTicks; ++t) {
            std::mt19937 rndBefore = w.rnd;
            tick(w);
            script.apply(w); // inputs come between ticks, never before the first
            seen.after(w, rndBefore);
            digests.push_back(digest(w));
        }
        EXPECT_NE(w.endState, EndState::none);
    }

    // Again, this time through a copy of the world taken halfway.
    World w = startMatch();
    Script script;
    for (int t = 0; t < matchTicks; ++t) {
        if (t == matchTicks / 2) {
            World copy = w;
            w = World{};
            w = copy;
        }
        tick(w);
        script.apply(w);
        ASSERT_EQ(digest(w), digests[static_cast<std::size_t>(t)]) << "tick " << t + 1;
    }

    EXPECT_GT(seen.shots, 0);
    EXPECT_GT(seen.deaths, 0);
    EXPECT_GT(seen.draws, 0);
    EXPECT_GT(seen.rising, 0);
    EXPECT_GT(seen.onPlatform, 0);
    EXPECT_EQ(seen.kinds.size(), 6u); // every weapon of both lists was handed out
    EXPECT_EQ(digests.back(), 9684250594552429584ull);
    EXPECT_EQ(fold(digests), 10255673773353624548ull);
}

} // namespace
} // namespace kestrune::game
