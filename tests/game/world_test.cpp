// The world's records: a fresh player, damage and respawn by mode, the boxes and the pool.
#include "kestrune/game/world.hpp"

#include <gtest/gtest.h>

namespace kestrune::game {
namespace {

// The four fields are compared one by one.
bool sameRect(SDL_Rect a, SDL_Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// A fresh world has no own player (myself -1), a default-seeded generator, and a one-entry silver
// list and gold list.
TEST(World, InitialValues) {
    World w;
    EXPECT_TRUE(w.players.empty());
    EXPECT_TRUE(w.blocks.empty());
    EXPECT_TRUE(w.things.empty());
    EXPECT_EQ(w.myself, -1);
    EXPECT_EQ(w.rnd(), 3499211612u); // standard seeding with 5489
    EXPECT_EQ(w.winPoints, 3);
    EXPECT_EQ(w.gameMode, char32_t{0xFFFF});
    EXPECT_EQ(w.endState, EndState::none);
    ASSERT_EQ(w.silverList.size(), 1u);
    EXPECT_EQ(w.silverList[0], &fireBall);
    ASSERT_EQ(w.goldList.size(), 1u);
    EXPECT_EQ(w.goldList[0], &purpleBall);

    Player p;
    EXPECT_EQ(p.dir, Player::Dir::None);
    EXPECT_EQ(p.live, 5);
    EXPECT_EQ(p.pos, IVec(0, 0));
    EXPECT_EQ(p.weapon, nullptr);
    EXPECT_EQ(p.ammo, 0);
    EXPECT_EQ(p.lastStood, 0u);
    // The numeric values of Left and Right are pinned.
    EXPECT_EQ(static_cast<int>(Player::Dir::Left), 0);
    EXPECT_EQ(static_cast<int>(Player::Dir::Right), 2);
}

// damage returns whether the player died. While invicible is above 0 nothing changes, the counter
// included. Otherwise live drops by the amount (5 - 3 = 2) and invicible becomes 50.
TEST(Player, DamageRespectsInvulnerability) {
    Player p;
    p.invicible = 1;
    EXPECT_FALSE(p.damage(3, U'm'));
    EXPECT_EQ(p.live, 5);
    EXPECT_EQ(p.invicible, 1);

    p.invicible = 0;
    EXPECT_FALSE(p.damage(3, U'm'));
    EXPECT_EQ(p.live, 2);
    EXPECT_EQ(p.invicible, 50);
}

// 2 hit points minus 3 is lethal: the player returns to (200, 200) with 5 hit points and invicible
// 100. Its speed, weapon, ammunition, facing and lastStood carry over unchanged.
TEST(Player, LethalDamageRespawnsAndKeepsMotionAndWeapon) {
    Player p;
    p.acquire(fireBall);
    p.ammo = 2;
    p.live = 2;
    p.pos = IVec(640, 380);
    p.speed = FVec(Fint::raw(1536), Fint::raw(6130));
    p.lastStood = 7;
    p.looksLeft = true;
    EXPECT_TRUE(p.damage(3, 0xFFFF));
    EXPECT_EQ(p.pos, IVec(200, 200));
    EXPECT_EQ(p.live, 5);
    EXPECT_EQ(p.invicible, 100);
    EXPECT_EQ(p.speed, FVec(Fint::raw(1536), Fint::raw(6130)));
    EXPECT_EQ(p.weapon, &fireBall);
    EXPECT_EQ(p.ammo, 2);
    EXPECT_EQ(p.lastStood, 7u);
    EXPECT_TRUE(p.looksLeft);
}

// Only 'm' and 's' cost points: 'm' takes one but not below 0, and 's' clears them. Any other mode
// keeps the points, uppercase 'M' and 0 included.
TEST(Player, DeathCostByMode) {
    struct Case {
        char32_t mode;
        std::int32_t before, after;
    };
    const Case cases[] = {
        {U'm', 3, 2},   {U'm', 0, 0}, {U's', 4, 0}, {U's', 0, 0},
        {0xFFFF, 3, 3}, {U'x', 3, 3}, {U'M', 3, 3}, {0, 2, 2},
    };
    for (const auto& c : cases) {
        Player p;
        p.points = c.before;
        p.onDeath(c.mode);
        EXPECT_EQ(p.points, c.after) << static_cast<std::uint32_t>(c.mode) << " " << c.before;
    }
}

// A player's box is 20 by 35 at its position. Crouching moves the top down 10 and cuts the height
// to 25, so the bottom stays at 95. A thing's square is centred on its position, 2 * size + 1
// wide: size 5 gives 11 from 95, size 0 gives a single pixel.
TEST(Boxes, PlayersBlocksAndThings) {
    Player p;
    p.pos = IVec(40, 60);
    EXPECT_TRUE(sameRect(p.getBounds(), {40, 60, 20, 35}));
    EXPECT_TRUE(sameRect(bounds(p), {40, 60, 20, 35}));
    p.crouching = true;
    EXPECT_TRUE(sameRect(bounds(p), {40, 70, 20, 25}));

    Block b{IVec(0, 580), IVec(800, 20), false};
    EXPECT_TRUE(sameRect(bounds(b), {0, 580, 800, 20}));

    Thing t;
    t.pos = IVec(100, 50);
    t.size = 5;
    EXPECT_TRUE(sameRect(t.rect(), {95, 45, 11, 11}));
    t.size = 0;
    EXPECT_TRUE(sameRect(t.rect(), {100, 50, 1, 1}));
}

// addThing takes the lowest unused slot and appends only when none is free. With slots 0 and 2
// both free, the new thing goes to 0 and 2 stays free.
TEST(AddThing, ReusesTheLowestFreeSlotBeforeAppending) {
    auto tagged = [](int x) {
        Thing t;
        t.pos = IVec(x, 0);
        return t;
    };
    ThingPool pool;
    addThing(pool, tagged(1));
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_TRUE(pool[0].used);

    addThing(pool, tagged(2));
    addThing(pool, tagged(3));
    pool[1].used = false;
    addThing(pool, tagged(4));
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_TRUE(pool[1].used);
    EXPECT_EQ(pool[1].t.pos.x, 4);

    pool[0].used = false;
    pool[2].used = false;
    addThing(pool, tagged(5));
    EXPECT_EQ(pool[0].t.pos.x, 5);
    EXPECT_FALSE(pool[2].used);

    pool[2].used = true;
    addThing(pool, tagged(6));
    ASSERT_EQ(pool.size(), 4u);
    EXPECT_EQ(pool[3].t.pos.x, 6);
}

// Copies compare equal field by field, the generator state included, so one draw from b's
// generator alone makes them differ.
TEST(World, CopiesAreIndependentValues) {
    World a;
    a.players.resize(2);
    a.players[0].acquire(fireBall);
    a.players[1].acquire(fireBall);
    World b = a;
    EXPECT_EQ(a, b);
    b.players[1].points = 1;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.players[1].points, 0);
    b = a;
    b.rnd();
    EXPECT_NE(a, b);
}

} // namespace
} // namespace kestrune::game
