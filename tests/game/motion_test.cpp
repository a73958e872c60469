// Player motion over whole ticks: falling, landing, standing, walking, slowing down, jumping,
// crouching, the first shot and the per-tick counters.
#include "kestrune/game/motion.hpp"

#include "scene.hpp"

#include <gtest/gtest.h>

namespace kestrune::game {
namespace {

using Dir = Player::Dir;

TEST(Accelerate, StepsTruncateTowardZeroAndSettleShortOfTheTarget) {
    struct Case {
        std::int32_t from;
        int target;
        int q;
        std::int32_t to;
    };
    const Case steps[] = {
        {0, 3, 2, 1536},       {0, 6, 15, 409},    {3071, 0, 16, 2880},
        {505, -5, 2, -2307}, // -5625 / 2 is -2812, not the floor -2813
        {6130, -5, 2, 505},    {3071, 3, 2, 3071}, {6130, 6, 15, 6130},
        {-5119, -5, 2, -5119}, {15, 0, 16, 15},
    };
    for (const auto& c : steps) {
        Fint f = Fint::raw(c.from);
        accelerate(f, c.target, c.q);
        EXPECT_EQ(f.a, c.to) << c.from << " to " << c.target << " over " << c.q;
    }
    Fint f;
    EXPECT_THROW(accelerate(f, 3, 0), MotionException);
}

// A player created at the spawn point (200, 200) falling onto a floor whose top is y = 400.
TEST(Motion, FallsFromRestLandsInTick45AndThenStands) {
    World w = scene::withPlayers(1);
    w.blocks.push_back(scene::block(0, 400, 800, 20));
    const Player& p = w.players[0];

    const std::int32_t firstSpeeds[] = {409, 791, 1147, 1480, 1790};
    const int firstYs[] = {200, 200, 201, 202, 203};
    for (int t = 0; t < 5; ++t) {
        tick(w);
        EXPECT_EQ(p.speed.y.a, firstSpeeds[t]) << "tick " << t + 1;
        EXPECT_EQ(p.pos.y, firstYs[t]) << "tick " << t + 1;
    }
    for (int t = 6; t <= 200; ++t) {
        std::int32_t before = p.speed.y.a;
        tick(w);
        // Landing keeps the downward speed, so the fall's sequence goes on while standing.
        if (t < 96) {
            EXPECT_NE(p.speed.y.a, 6130) << "tick " << t;
        }
        if (t >= 96) {
            EXPECT_EQ(p.speed.y.a, 6130) << "tick " << t;
        }
        if (t == 96) {
            EXPECT_NE(before, 6130);
        }
        if (t < 45) {
            EXPECT_LT(p.pos.y, 365) << "tick " << t;
            EXPECT_EQ(p.lastStood, static_cast<std::uint32_t>(t)) << "tick " << t;
        } else {
            // Sinks 5 pixels in every move and is pushed back in the same tick.
            EXPECT_EQ(p.pos.y, 365) << "tick " << t;
            EXPECT_EQ(p.lastStood, 1u) << "tick " << t;
        }
    }
    EXPECT_EQ(p.pos.x, 200);
}

TEST(Motion, WalksThenSlowsDownAfterRelease) {
    World w = scene::standing();
    Player& p = w.players[0];
    p.dir = Dir::Right;

    const std::int32_t walking[] = {1536, 2304, 2688, 2880, 2976, 3024,
                                    3048, 3060, 3066, 3069, 3070, 3071};
    for (int t = 1; t <= 30; ++t) {
        int x = p.pos.x;
        tick(w);
        EXPECT_EQ(p.speed.x.a, t <= 12 ? walking[t - 1] : 3071) << "tick " << t;
        // Never 3 pixels per tick: the speed stops at raw 3071.
        EXPECT_EQ(p.pos.x - x, t == 1 ? 1 : 2) << "tick " << t;
        EXPECT_EQ(p.pos.y, 365);
    }
    EXPECT_FALSE(p.looksLeft);

    p.dir = Dir::None;
    const std::int32_t slowing[] = {2880, 2700, 2532};
    int moving = 0;
    for (int t = 1; t <= 200; ++t) {
        int x = p.pos.x;
        tick(w);
        if (t <= 3) {
            EXPECT_EQ(p.speed.x.a, slowing[t - 1]) << "tick " << t;
        }
        if (p.pos.x != x) {
            EXPECT_EQ(moving, t - 1) << "moved again in tick " << t;
            ++moving;
        }
    }
    EXPECT_EQ(moving, 17);
    EXPECT_EQ(p.speed.x.a, 15); // not 0: the gap is below the divisor 16
}

TEST(Motion, CrouchingTurnsButOnlySlowsDown) {
    World w = scene::standing();
    Player& p = w.players[0];
    p.dir = Dir::Right;
    scene::run(w, 30);
    ASSERT_EQ(p.speed.x.a, 3071);

    p.crouching = true;
    p.dir = Dir::Left;
    const std::int32_t slowing[] = {2880, 2700, 2532};
    for (std::int32_t expected : slowing) {
        int x = p.pos.x;
        tick(w);
        EXPECT_TRUE(p.looksLeft);
        EXPECT_EQ(p.speed.x.a, expected);
        EXPECT_EQ(p.pos.x - x, 2); // still sliding to the right
    }
    p.dir = Dir::None;
    scene::run(w, 200);
    EXPECT_TRUE(p.looksLeft); // no direction, no turn
    EXPECT_EQ(p.speed.x.a, 15);
    EXPECT_EQ(p.pos.y, 365); // the crouching box has the same bottom edge
}

TEST(Motion, HeldJumpRisesEightySixPixelsAndRepeatsOnLanding) {
    World w = scene::standing();
    Player& p = w.players[0];
    p.jumping = true;

    const std::int32_t rising[] = {505,   -2307, -3713, -4416, -4768, -4944, -5032,
                                   -5076, -5098, -5109, -5114, -5117, -5118, -5119};
    const int apex = 365 - 86;
    int firstAtApex = 0, lastAtApex = 0, landed = 0;
    std::int32_t landingSpeed = 0;
    for (int t = 1; t <= 59; ++t) {
        tick(w);
        if (t <= 14) {
            EXPECT_EQ(p.speed.y.a, rising[t - 1]) << "tick " << t;
        }
        if (t > 14 && t <= 20) {
            EXPECT_EQ(p.speed.y.a, -5119) << "tick " << t;
        }
        if (t == 1) {
            EXPECT_EQ(p.pos.y, 365); // raw 505 moves nothing
        }
        EXPECT_GE(p.pos.y, apex) << "tick " << t;
        if (p.pos.y == apex) {
            if (firstAtApex == 0) firstAtApex = t;
            lastAtApex = t;
        }
        if (landed == 0 && t > 1 && p.lastStood == 1) landed = t;
        if (t == 58) landingSpeed = p.speed.y.a;
    }
    EXPECT_EQ(firstAtApex, 26);
    EXPECT_EQ(lastAtApex, 31);
    EXPECT_EQ(landed, 58);
    EXPECT_EQ(p.pos.y, 365);
    // Tick 59: the key is still held and the upward acceleration is back; a fall would have
    // raised the downward speed instead.
    EXPECT_GT(landingSpeed, 0);
    EXPECT_LT(p.speed.y.a, landingSpeed);
}

TEST(Motion, JumpHeldForOneTickLiftsNothing) {
    World w = scene::standing();
    Player& p = w.players[0];
    p.jumping = true;
    tick(w);
    p.jumping = false;
    for (int t = 0; t < 100; ++t) {
        EXPECT_EQ(p.pos.y, 365);
        tick(w);
    }
}

// With shoot held from the first input on, the start weapon (cool-down 40) fires in tick 41
// and every 40 ticks after, until its 5 shots are spent.
TEST(Motion, ShotsFollowTheCoolDownUntilTheAmmunitionIsSpent) {
    World w = scene::withPlayers(1);
    Player& p = w.players[0];
    tick(w);
    p.shooting = true;
    std::vector<int> shotTicks;
    for (int t = 2; t <= 400; ++t) {
        int yBefore = p.pos.y;
        std::size_t before = w.things.size();
        tick(w);
        if (w.things.size() == before) continue;
        shotTicks.push_back(t);
        // Fired from the box before this tick's move, then moved once by its own speed.
        EXPECT_EQ(w.things.back().t.pos, IVec(200 + 30 + 5 + 7, yBefore + 4));
    }
    EXPECT_EQ(shotTicks, (std::vector<int>{41, 81, 121, 161, 201}));
    EXPECT_EQ(p.ammo, 0);
    EXPECT_EQ(p.coolDown, 400 - 201 + 1); // 0 at the shot, +1 at the end of each tick
}

TEST(Motion, IncrementAdvancesTheCountersAndWraps) {
    struct Case {
        std::uint32_t lastStood;
        std::int32_t coolDown, invicible;
        std::uint32_t lastStoodAfter;
        std::int32_t coolDownAfter, invicibleAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 1, 0},
        {5, 39, 100, 6, 40, 99},
        {7, 3, 1, 8, 4, 0},
        {UINT32_MAX, INT32_MAX, -3, 0, INT32_MIN, -3},
    };
    World w;
    for (const auto& c : cases) {
        Player p;
        p.lastStood = c.lastStood;
        p.coolDown = c.coolDown;
        p.invicible = c.invicible;
        w.players.push_back(p);
    }
    increment(w);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(w.players[i].lastStood, cases[i].lastStoodAfter) << i;
        EXPECT_EQ(w.players[i].coolDown, cases[i].coolDownAfter) << i;
        EXPECT_EQ(w.players[i].invicible, cases[i].invicibleAfter) << i;
    }
}

// Walking with lastStood 0 would divide by 0; the client never applies input before the first
// tick, and a broken order fails cleanly instead of crashing.
TEST(Motion, WalkingBeforeTheFirstTickIsAnError) {
    World w = scene::withPlayers(1);
    w.players[0].dir = Dir::Right;
    EXPECT_THROW(movePlayers(w), MotionException);

    World ok = scene::withPlayers(1);
    tick(ok);
    ok.players[0].dir = Dir::Right;
    EXPECT_NO_THROW(tick(ok));
}

} // namespace
} // namespace kestrune::game
