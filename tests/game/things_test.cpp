// The things pass: acceleration and move, the order of the handlers and removal.
#include "scene.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrune::game {
namespace {

// "p3" for the player at index 3; appended, since GCC 12 at -O3 warns falsely on "p" + text.
std::string tagged(char kind, std::ptrdiff_t index) {
    std::string tag(1, kind);
    tag += std::to_string(index);
    return tag;
}

// Records every handler call as "p<index>" or "b<index>"; removes the thing at the named one.
class Recorder : public ThingHandler {
public:
    Recorder(std::vector<std::string>& log, std::string removeAt) : log(log), removeAt(removeAt) {}

    bool hitPlayer(World& world, Thing&, Player& p) const override {
        return record(tagged('p', &p - world.players.data()));
    }
    bool hitBlock(World& world, Thing&, const Block& b) const override {
        return record(tagged('b', &b - world.blocks.data()));
    }

private:
    bool record(std::string call) const {
        log.push_back(call);
        return call == removeAt;
    }
    std::vector<std::string>& log;
    std::string removeAt;
};

// Two players and two blocks, all on the square of a thing moving into them.
World crowded() {
    World w = scene::withPlayers(2);
    w.blocks = {scene::block(90, 90, 40, 40), scene::block(100, 100, 5, 5)};
    for (Player& p : w.players)
        p.pos = IVec(95, 90);
    return w;
}

Thing at(IVec pos, std::shared_ptr<const ThingHandler> handler) {
    Thing t;
    t.pos = pos;
    t.size = 2;
    t.handler = std::move(handler);
    return t;
}

TEST(ResolveThings, PlayersInIndexOrderThenBlocksUntilAHandlerRemoves) {
    struct Case {
        std::string removeAt;
        std::vector<std::string> calls; // in the first pass
        bool used;
    };
    const Case cases[] = {
        {"", {"p0", "p1", "b0", "b1"}, true},
        {"p0", {"p0"}, false}, // the other player and the blocks are not asked
        {"p1", {"p0", "p1"}, false},
        {"b0", {"p0", "p1", "b0"}, false},
    };
    for (const auto& c : cases) {
        World w = crowded();
        std::vector<std::string> log;
        // Starts away from everything and is tested at its position after the move only.
        Thing t = at(IVec(102, 30), std::make_shared<Recorder>(log, c.removeAt));
        t.speed = FVec(0, 72);
        addThing(w.things, t);
        resolveThings(w);
        EXPECT_EQ(log, c.calls) << c.removeAt;
        EXPECT_EQ(w.things[0].used, c.used) << c.removeAt;
        EXPECT_EQ(w.things[0].t.pos, IVec(102, 102)) << c.removeAt;

        // A thing that stays is asked again in every pass, in the same order; a removed one
        // is not.
        log.clear();
        w.things[0].t.speed = FVec();
        resolveThings(w);
        EXPECT_EQ(log, c.used ? c.calls : std::vector<std::string>{}) << c.removeAt;
    }
}

TEST(ResolveThings, AThingIsTestedWhereItEndsTheTick) {
    World w = crowded();
    std::vector<std::string> log;
    // Starts on everything and leaves: no handler runs.
    Thing t = at(IVec(102, 102), std::make_shared<Recorder>(log, ""));
    t.speed = FVec(0, 100);
    addThing(w.things, t);
    resolveThings(w);
    EXPECT_TRUE(log.empty());
}

// Over two players and two blocks: the first player's hit removes it.
TEST(ResolveThings, AProjectileHitsOnlyTheLowerIndexOfTwoPlayers) {
    World w = crowded();
    Thing pr = fireBall.projectile();
    pr.pos = IVec(102, 102);
    pr.speed = FVec();
    pr.owner = 0;
    addThing(w.things, pr);
    resolveThings(w);
    EXPECT_FALSE(w.things[0].used);
    EXPECT_EQ(w.players[0].live, 2);
    EXPECT_EQ(w.players[0].invicible, 50);
    EXPECT_EQ(w.players[1].live, 5);
    EXPECT_EQ(w.players[1].invicible, 0);
}

// Fired facing left from (100, 50): accelerated before it moves, so it rises 2 pixels.
TEST(ResolveThings, FallBallRisesTwoPixelsInTheTickItIsFired) {
    World w = scene::withPlayers(1);
    Player& p = w.players[0];
    p.pos = IVec(100, 50);
    p.looksLeft = true;
    p.acquire(fallBall);
    p.coolDown = 40;
    p.lastStood = 1;
    p.shooting = true;
    tick(w);
    ASSERT_EQ(w.things.size(), 1u);
    const Thing& pr = w.things[0].t;
    EXPECT_TRUE(w.things[0].used);
    EXPECT_EQ(pr.speed.x.a, -5120);
    EXPECT_EQ(pr.speed.y.a, -2868);
    EXPECT_EQ(pr.pos, IVec(78, 52));
}

TEST(ResolveThings, AProjectileThatHitsNothingKeepsItsSlotForGood) {
    World w = scene::withPlayers(1);
    Thing pr = fireBall.projectile();
    pr.pos = IVec(0, -1000);
    pr.owner = 0;
    addThing(w.things, pr);
    scene::run(w, 1000);
    EXPECT_TRUE(w.things[0].used);
    EXPECT_EQ(w.things[0].t.pos, IVec(7000, -1000));
    addThing(w.things, pr);
    EXPECT_EQ(w.things.size(), 2u);
}

// Speeds and positions wrap in 32 bits, as on every client (the sanitizer build would catch a
// signed overflow here).
TEST(ResolveThings, SpeedAndPositionWrap) {
    World w;
    std::vector<std::string> log;
    auto quiet = std::make_shared<Recorder>(log, "");
    Thing fast = at(IVec(0, 0), quiet);
    fast.speed = FVec(Fint::raw(INT32_MAX - 100), Fint());
    fast.acceleration = FVec(Fint::raw(204), Fint());
    addThing(w.things, fast);
    Thing far = at(IVec(INT32_MAX, 0), quiet);
    far.speed = FVec(1, 0);
    addThing(w.things, far);
    resolveThings(w);
    EXPECT_EQ(w.things[0].t.speed.x.a, INT32_MIN + 103);
    EXPECT_EQ(w.things[0].t.pos.x, (INT32_MIN + 103) / 1024);
    EXPECT_EQ(w.things[1].t.pos.x, INT32_MIN);
}

} // namespace
} // namespace kestrune::game
