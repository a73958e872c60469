// The state digest: same state, same digest, whatever the addresses; every field counts.
#include "kestrune/game/digest.hpp"

#include "kestrune/game/spot.hpp"
#include "scene.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kestrune::game {
namespace {

// Builds two players, a floor, a platform, a projectile owned by player 1 in slot 0 and a weapon
// spot in slot 1. Each change below edits one field of this world, so each check isolates that
// field.
World sample() {
    World w = scene::withPlayers(2);
    // Moves player 1 so the two players differ. Without this, the "player order" swap would leave
    // the state unchanged.
    w.players[1].pos = IVec(300, 100);
    w.blocks = {scene::block(0, 400, 800, 20), scene::block(300, 300, 50, 10, true)};
    Thing pr = purpleBall.projectile();
    pr.pos = IVec(50, 60);
    pr.owner = 1;
    addThing(w.things, pr);
    addThing(w.things, weaponSpot(w, IVec(100, 390), true));
    return w;
}

TEST(Digest, EqualStatesGiveEqualDigests) {
    World a = sample();
    World b = sample(); // its spot handler lives elsewhere
    EXPECT_EQ(digest(a), digest(b));
    // A copy must hash the same as the world it was copied from.
    World copy = a;
    EXPECT_EQ(digest(copy), digest(a));
    // Taking a digest leaves the generator where it was.
    EXPECT_EQ(a.rnd, std::mt19937());
}

TEST(Digest, EveryFieldCounts) {
    using Change = std::function<void(World&)>;
    // These wrap an edit of one Player or Thing into a change of player 1 or of the projectile in
    // slot 0.
    auto player = [](auto f) { return [f](World& w) { f(w.players[1]); }; };
    auto thing = [](auto f) { return [f](World& w) { f(w.things[0].t); }; };
    const std::pair<std::string, Change> changes[] = {
        {"player pos", player([](Player& p) { p.pos.y += 1; })},
        {"player speed", player([](Player& p) { p.speed.x = Fint::raw(1); })},
        {"player dir", player([](Player& p) { p.dir = Player::Dir::Left; })},
        {"player jumping", player([](Player& p) { p.jumping = true; })},
        {"player crouching", player([](Player& p) { p.crouching = true; })},
        {"player shooting", player([](Player& p) { p.shooting = true; })},
        {"player coolDown", player([](Player& p) { p.coolDown = 1; })},
        {"player invicible", player([](Player& p) { p.invicible = 1; })},
        {"player ammo", player([](Player& p) { p.ammo = 4; })},
        {"player weapon", player([](Player& p) { p.weapon = &ultraBall; })},
        {"player live", player([](Player& p) { p.live = 4; })},
        {"player points", player([](Player& p) { p.points = 1; })},
        {"player lastStood", player([](Player& p) { p.lastStood = 1; })},
        {"player looksLeft", player([](Player& p) { p.looksLeft = true; })},
        {"player order", [](World& w) { std::swap(w.players[0], w.players[1]); }},
        {"block pos", [](World& w) { w.blocks[1].pos.x = 301; }},
        {"block size", [](World& w) { w.blocks[1].size.y = 11; }},
        {"block platform", [](World& w) { w.blocks[1].platform = false; }},
        {"block count", [](World& w) { w.blocks.pop_back(); }},
        {"slot used", [](World& w) { w.things[0].used = false; }},
        {"thing pos", thing([](Thing& t) { t.pos.x = 51; })},
        {"thing speed", thing([](Thing& t) { t.speed.y = Fint::raw(-1); })},
        {"thing color", thing([](Thing& t) { t.color.b = 231; })},
        {"thing size", thing([](Thing& t) { t.size = 5; })},
        {"thing owner", thing([](Thing& t) { t.owner = 0; })},
        {"thing weapon", thing([](Thing& t) { t.handler = miniBall.projectile().handler; })},
        {"thing acceleration", thing([](Thing& t) { t.acceleration.y = Fint::raw(204); })},
        {"spot list",
         [](World& w) {
             // Rebuilds the spot's handler while the gold list holds only fallBall, then restores
             // the list. The handler is then the only difference left, so the digest must tell it
             // from the one built with the default list.
             w.goldList = {&fallBall};
             w.things[1].t.handler = weaponSpot(w, IVec(100, 390), true).handler;
             w.goldList = World().goldList;
         }},
        {"thing count", [](World& w) { addThing(w.things, Thing{}); }},
        {"myself", [](World& w) { w.myself = 1; }},
        {"rnd", [](World& w) { w.rnd(); }},
        {"winPoints", [](World& w) { w.winPoints = 4; }},
        {"gameMode", [](World& w) { w.gameMode = U'm'; }},
        {"endState", [](World& w) { w.endState = EndState::lose; }},
        {"silverList", [](World& w) { w.silverList.push_back(&fireBall); }},
        {"goldList", [](World& w) { w.goldList = {&fireBall}; }},
    };
    // Each change is applied to a fresh sample and must move the digest away from the unchanged
    // one. A match means the digest ignores that field, and the failure names it.
    const std::uint64_t base = digest(sample());
    for (const auto& [what, change] : changes) {
        World w = sample();
        change(w);
        EXPECT_NE(digest(w), base) << what;
    }
}

} // namespace
} // namespace kestrune::game
