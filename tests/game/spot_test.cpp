// Weapon spots: the spot's record, the pick-up and its draws, and the spot's own list.
#include "kestrune/game/spot.hpp"

#include "kestrune/game/draw.hpp"
#include "scene.hpp"

#include <gtest/gtest.h>

namespace kestrune::game {
namespace {

TEST(WeaponSpot, SilverAndGoldRecords) {
    World w;
    for (bool gold : {false, true}) {
        Thing t = weaponSpot(w, IVec(300, 400), gold);
        EXPECT_EQ(t.pos, IVec(300, 400));
        EXPECT_EQ(t.color, (gold ? orvex::Color{200, 180, 130} : orvex::Color{150, 150, 200}));
        EXPECT_EQ(t.size, 6);
        EXPECT_EQ(t.speed, FVec());
        EXPECT_EQ(t.acceleration, FVec());
        EXPECT_EQ(t.owner, -1);
        SDL_Rect r = t.rect();
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{294, 394, 13, 13}));
        auto spot = std::dynamic_pointer_cast<const SpotHandler>(t.handler);
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->list, gold ? w.goldList : w.silverList);
    }
}

// Players standing on a spot at the spawn point, the pool holding only the spot.
World onSpot(int players, bool gold) {
    World w = scene::withPlayers(players);
    w.goldList = {&fireBall, &miniBall, &lightAttack};
    addThing(w.things, weaponSpot(w, IVec(210, 220), gold));
    return w;
}

TEST(WeaponSpot, HandsOutAWeaponOnlyWithoutAmmunition) {
    World w = onSpot(1, false);
    Player& p = w.players[0];
    p.ammo = 3;
    resolveThings(w);
    EXPECT_EQ(p.ammo, 3);
    EXPECT_EQ(w.rnd, std::mt19937()); // no draw
    EXPECT_TRUE(w.things[0].used);

    p.ammo = 0;
    p.weapon = &ultraBall;
    resolveThings(w);
    EXPECT_EQ(p.weapon, &fireBall);
    EXPECT_EQ(p.ammo, 5);
    std::mt19937 once;
    once.discard(1);
    EXPECT_EQ(w.rnd, once);
    EXPECT_TRUE(w.things[0].used);

    // Ammunition again: one weapon per emptying.
    resolveThings(w);
    EXPECT_EQ(w.rnd, once);
}

// Draws over n = 3 from the initial generator give 2, then 0.
TEST(WeaponSpot, TwoPlayersDrawInIndexOrder) {
    World w = onSpot(2, true);
    for (Player& p : w.players)
        p.ammo = 0;
    resolveThings(w);
    EXPECT_EQ(w.players[0].weapon, &lightAttack);
    EXPECT_EQ(w.players[0].ammo, 10);
    EXPECT_EQ(w.players[1].weapon, &fireBall);
    EXPECT_EQ(w.players[1].ammo, 5);
}

TEST(WeaponSpot, BlocksNeitherMoveNorRemoveIt) {
    World w = onSpot(0, true);
    w.blocks.push_back(scene::block(200, 200, 50, 50));
    const Thing before = w.things[0].t;
    resolveThings(w);
    EXPECT_TRUE(w.things[0].used);
    EXPECT_EQ(w.things[0].t, before);
}

TEST(WeaponSpot, KeepsTheListItWasMadeWith) {
    World w = onSpot(1, true);
    w.goldList = {&purpleBall};
    w.players[0].ammo = 0;
    resolveThings(w);
    EXPECT_EQ(w.players[0].weapon, &lightAttack); // draw 2 of the old list of 3

    // A copy of the world shares the list and hands out the same.
    World a = onSpot(1, true);
    a.players[0].ammo = 0;
    World b = a;
    a = World{};
    resolveThings(b);
    EXPECT_EQ(b.players[0].weapon, &lightAttack);
}

TEST(WeaponSpot, AnEmptyListHandsNothingAndDrawsNothing) {
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold ? "gold" : "silver");
        World w = scene::withPlayers(2);
        (gold ? w.goldList : w.silverList).clear();
        addThing(w.things, weaponSpot(w, IVec(210, 220), gold));
        w.players[0].ammo = 0;
        w.players[0].weapon = &ultraBall;
        w.players[1].ammo = 2;
        const World before = w;
        EXPECT_NO_THROW(resolveThings(w));
        EXPECT_EQ(w, before) << "no weapon handed out, no draw, the spot still there";
        EXPECT_EQ(w.rnd, std::mt19937());
        EXPECT_EQ(w.players[0].weapon, &ultraBall);
        EXPECT_EQ(w.players[0].ammo, 0);
    }
}

} // namespace
} // namespace kestrune::game
