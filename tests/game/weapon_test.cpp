// Weapon kinds: the built-in table, taking a weapon, shots and hits with scoring.
#include "kestrune/game/world.hpp"

#include <gtest/gtest.h>

namespace kestrune::game {
namespace {

// The rows pin the record of each of the six built-in kinds. Speed and cool-down are whole units,
// ySpeeds holds the vertical speed of each shot (empty for the four single-shot kinds), and yAcc
// is compared raw, so fallBall's 204 is the fixed-point value itself.
TEST(Weapons, BuiltInTable) {
    using P = Weapon::Power;
    struct Row {
        const char32_t* name;
        const Weapon* w;
        P power;
        std::int32_t speed, coolDown;
        orvex::Color color;
        std::int32_t size;
        std::vector<std::int32_t> ySpeeds;
        std::int32_t yAccRaw, ammo;
    };
    const Row rows[] = {
        {U"fireBall", &fireBall, P::big, 7, 40, {255, 0, 0}, 5, {}, 0, 5},
        {U"ultraBall", &ultraBall, P::heavy, 5, 30, {255, 100, 20}, 7, {}, 0, 1},
        {U"lightAttack", &lightAttack, P::medium, 12, 30, {255, 220, 20}, 3, {}, 0, 10},
        {U"miniBall", &miniBall, P::small, 7, 5, {120, 220, 20}, 1, {}, 0, 20},
        {U"purpleBall", &purpleBall, P::medium, 6, 65, {255, 0, 230}, 4, {-2, 0, 2}, 0, 10},
        {U"fallBall", &fallBall, P::big, 5, 40, {10, 10, 230}, 7, {-3}, 204, 5},
    };
    EXPECT_EQ(weapons.size(), 6u);
    for (const auto& r : rows) {
        // The trace tags a failing row by speed * 100 + cool-down, e.g. fireBall 7 * 100 + 40 =
        // 740; the six rows give 740, 530, 1230, 705, 665 and 540, all distinct.
        SCOPED_TRACE(static_cast<int>(r.speed * 100 + r.coolDown));
        ASSERT_EQ(weapons.count(r.name), 1u);
        EXPECT_EQ(weapons.at(r.name), r.w);
        EXPECT_FALSE(r.w->throughWalls);
        EXPECT_EQ(r.w->power, r.power);
        EXPECT_EQ(r.w->speed, r.speed);
        EXPECT_EQ(r.w->coolDown, r.coolDown);
        EXPECT_EQ(r.w->color, r.color);
        EXPECT_EQ(r.w->size, r.size);
        EXPECT_EQ(r.w->ySpeeds, r.ySpeeds);
        EXPECT_EQ(r.w->yAcc.a, r.yAccRaw);
        EXPECT_EQ(r.w->ammo(), r.ammo);
    }
    EXPECT_EQ(weapons.count(U"fireball"), 0u); // whole names, case included
    EXPECT_EQ(weapons.count(U"fire"), 0u);
    EXPECT_EQ(speed0, std::vector<std::int32_t>{0});
}

// acquire sets the ammunition to the new weapon's full count and drops what was left, so 3
// fireBall shots become 20 for miniBall.
TEST(Weapons, AcquireReplacesTheAmmunition) {
    Player p;
    p.acquire(fireBall);
    EXPECT_EQ(p.weapon, &fireBall);
    EXPECT_EQ(p.ammo, 5);
    p.ammo = 3;
    p.acquire(miniBall);
    EXPECT_EQ(p.weapon, &miniBall);
    EXPECT_EQ(p.ammo, 20);
}

TEST(Weapons, ProjectileIsBoundToItsWeapon) {
    Thing t = lightAttack.projectile();
    // The speed is the weapon's speed scaled by 1024 (12 * 1024 = 12288), pointing right. Position
    // and owner keep their defaults until shoot fills them in.
    EXPECT_EQ(t.speed, FVec(Fint::raw(12288), Fint::raw(0)));
    EXPECT_EQ(t.size, 3);
    EXPECT_EQ(t.color, (orvex::Color{255, 220, 20}));
    EXPECT_EQ(t.owner, -1);
    EXPECT_EQ(t.pos, IVec(0, 0));
    EXPECT_EQ(t.acceleration, FVec());
    // The handler is the weapon object itself, so its hitPlayer and hitBlock decide what a hit
    // does.
    EXPECT_EQ(t.handler.get(), &lightAttack);
}

// One standing player at (100, 50) holding `w`, in a world of its own.
World shooter(const Weapon& w, bool left = false, bool crouching = false) {
    // The player acquires the weapon, so it starts with that weapon's full ammunition; tests that
    // need another count set it afterwards.
    World world;
    world.players.resize(1);
    Player& p = world.players[0];
    p.pos = IVec(100, 50);
    p.acquire(w);
    p.looksLeft = left;
    p.crouching = crouching;
    return world;
}

TEST(Shoot, PositionsSpeedsAndAmmunition) {
    struct Shot {
        IVec pos;
        std::int32_t speedX, speedY, accY;
    };
    struct Case {
        const Weapon* w;
        bool left, crouching;
        std::int32_t ammoBefore, ammoAfter;
        std::vector<Shot> shots;
    };
    // The start x is the player's right edge (100 + 20) plus 10 plus the size, so 135 for fireBall
    // (size 5) and 134 for purpleBall (size 4). Facing left it is 90 minus the size, so 85 and 83.
    // y is 54, or 64 when crouching. Speeds are units * 1024, e.g. 7 * 1024 = 7168 and -3 * 1024 =
    // -3072. purpleBall uses 2 ammunition for its three shots, and with only 1 left it still fires
    // all three and stops at 0.
    const Case cases[] = {
        {&fireBall, false, false, 5, 4, {{{135, 54}, 7168, 0, 0}}},
        {&fireBall, true, false, 5, 4, {{{85, 54}, -7168, 0, 0}}},
        {&fireBall, false, true, 5, 4, {{{135, 64}, 7168, 0, 0}}},
        {&purpleBall,
         false,
         false,
         10,
         8,
         {{{134, 54}, 6144, -2048, 0}, {{134, 54}, 6144, 0, 0}, {{134, 54}, 6144, 2048, 0}}},
        {&purpleBall,
         false,
         false,
         1,
         0,
         {{{134, 54}, 6144, -2048, 0}, {{134, 54}, 6144, 0, 0}, {{134, 54}, 6144, 2048, 0}}},
        {&fallBall, true, false, 5, 4, {{{83, 54}, -5120, -3072, 204}}},
    };
    for (const auto& c : cases) {
        World world = shooter(*c.w, c.left, c.crouching);
        world.players[0].ammo = c.ammoBefore;
        c.w->shoot(world, 0);
        EXPECT_EQ(world.players[0].ammo, c.ammoAfter);
        // One slot per entry of ySpeeds, appended in that order to the empty pool.
        ASSERT_EQ(world.things.size(), c.shots.size());
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            const auto& slot = world.things[i];
            const auto& s = c.shots[i];
            EXPECT_TRUE(slot.used);
            EXPECT_EQ(slot.t.pos, s.pos) << i;
            EXPECT_EQ(slot.t.speed.x.a, s.speedX) << i;
            EXPECT_EQ(slot.t.speed.y.a, s.speedY) << i;
            // Horizontal acceleration is always zero; the vertical one is the weapon's yAcc.
            EXPECT_EQ(slot.t.acceleration, FVec(Fint(0), Fint::raw(s.accY))) << i;
            EXPECT_EQ(slot.t.owner, 0);
            EXPECT_EQ(slot.t.handler.get(), c.w);
            EXPECT_EQ(slot.t.color, c.w->color);
        }
    }
}

// Slot 0 is taken and slot 1 is free, so the shot lands in slot 1 and the pool does not grow.
TEST(Shoot, FillsFreeSlotsFirst) {
    World world = shooter(fireBall);
    world.things.resize(2); // two free slots
    world.things[0].used = true;
    fireBall.shoot(world, 0);
    ASSERT_EQ(world.things.size(), 2u);
    EXPECT_TRUE(world.things[1].used);
    EXPECT_EQ(world.things[1].t.pos, IVec(135, 54));
}

// A world of `n` players, the own one `myself`, mode and winning score as given.
World match(int n, int myself, char32_t mode = 0xFFFF, int winPoints = 3) {
    // Every player holds fireBall, so each hit in these tests does fireBall's damage.
    World w;
    w.players.resize(static_cast<std::size_t>(n));
    for (auto& p : w.players)
        p.acquire(fireBall);
    w.myself = myself;
    w.gameMode = mode;
    w.winPoints = winPoints;
    return w;
}

// Lets a fireBall of `owner` hit `victim` with `live` hit points left.
bool hit(World& w, int owner, int victim, int live = 1) {
    // The handler is called directly on the projectile, with no move and no pass over the pool.
    // The victim's hit points are set first so the hit's outcome is known.
    Thing t = fireBall.projectile();
    t.owner = owner;
    w.players[static_cast<std::size_t>(victim)].live = live;
    return t.handler->hitPlayer(w, t, w.players[static_cast<std::size_t>(victim)]);
}

// fireBall takes 3 hit points (5 to 2) and makes the victim invulnerable. The second hit finds it
// invulnerable, changes nothing, and still reports the projectile used up.
TEST(HitPlayer, DamagesAndIsAlwaysConsumed) {
    World w = match(2, 0);
    EXPECT_TRUE(hit(w, 0, 1, 5));
    EXPECT_EQ(w.players[1].live, 2);
    EXPECT_EQ(w.players[0].points, 0);

    // Invulnerable: consumed, nobody changes.
    World before = w;
    EXPECT_TRUE(hit(w, 0, 1, 2));
    EXPECT_EQ(w, before);
}

// A kill moves the owner from 2 to 3 points, reaching winPoints 3. The outcome is judged from
// myself: win only for the killer, lose for both the victim and a bystander. The victim respawns
// at spawnPoint with 5 hit points.
TEST(HitPlayer, KillScoresAndDecidesOnEachClient) {
    struct Case {
        int myself;
        EndState expected;
    };
    for (auto c : {Case{0, EndState::win}, Case{1, EndState::lose}, Case{2, EndState::lose}}) {
        World w = match(3, c.myself);
        w.players[0].points = 2;
        w.players[1].pos = IVec(500, 300);
        EXPECT_TRUE(hit(w, 0, 1));
        EXPECT_EQ(w.players[1].pos, spawnPoint);
        EXPECT_EQ(w.players[1].live, 5);
        EXPECT_EQ(w.players[0].points, 3);
        EXPECT_EQ(w.endState, c.expected) << c.myself;
    }
}

// invicible is cleared before each later hit because a respawn leaves the victim invulnerable.
// Player 0 reaching 3 after myself (player 2) has won leaves the win in place.
TEST(HitPlayer, OnlyTheFirstDecidingKillDecides) {
    World w = match(3, 2);
    w.players[0].points = 2;
    w.players[2].points = 2;
    hit(w, 2, 1);
    EXPECT_EQ(w.endState, EndState::win);
    w.players[1].invicible = 0;
    hit(w, 0, 1);
    EXPECT_EQ(w.players[0].points, 3);
    EXPECT_EQ(w.endState, EndState::win);
    // Later kills still score but never change the outcome.
    w.players[1].invicible = 0;
    hit(w, 0, 1);
    EXPECT_EQ(w.players[0].points, 4);
    EXPECT_EQ(w.endState, EndState::win);
}

// Measured against Player.DeathCostByMode, a self-kill costs one point beyond the mode's death
// cost: 2 to 1 with no mode cost, 3 to 1 under 'm'. 's' clears the points, and in these cases they
// never go below 0. No case reaches the winning score, so the outcome stays none.
TEST(HitPlayer, SelfKillByMode) {
    struct Case {
        char32_t mode;
        std::int32_t before, after;
    };
    const Case cases[] = {
        {0xFFFF, 2, 1}, {0xFFFF, 0, 0}, {U'm', 3, 1}, {U'm', 1, 0}, {U's', 4, 0},
    };
    for (const auto& c : cases) {
        World w = match(2, 0, c.mode);
        w.players[0].points = c.before;
        EXPECT_TRUE(hit(w, 0, 0));
        EXPECT_EQ(w.players[0].points, c.after) << static_cast<std::uint32_t>(c.mode);
        EXPECT_EQ(w.endState, EndState::none);
    }
}

// With a winning score of 0 or below, the kill still scores but nothing is decided.
TEST(HitPlayer, NoDecisionWithoutReachableWinningScore) {
    for (int winPoints : {0, -1}) {
        World w = match(2, 0, 0xFFFF, winPoints);
        hit(w, 0, 1);
        EXPECT_EQ(w.players[0].points, 1);
        EXPECT_EQ(w.endState, EndState::none);
    }
}

// Every built-in kind reports the projectile used up on any block; a copy with throughWalls set
// reports false and passes through. The block and world are defaults, since the result here
// depends only on the weapon.
TEST(HitBlock, BuiltInKindsStopAtBlocks) {
    World w;
    Block b;
    for (const auto& [name, weapon] : weapons) {
        Thing t = weapon->projectile();
        EXPECT_TRUE(t.handler->hitBlock(w, t, b));
    }
    Weapon ghost = fireBall;
    ghost.throughWalls = true;
    Thing t = ghost.projectile();
    EXPECT_FALSE(t.handler->hitBlock(w, t, b));
}

} // namespace
} // namespace kestrune::game
