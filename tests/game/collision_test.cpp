// The overlap test, the side operations and the push of players out of blocks.
#include "kestrune/game/collision.hpp"

#include "scene.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrune::game {
namespace {

TEST(Collide, BoxesMeetWhenTheyShareAPixel) {
    struct Case {
        SDL_Rect a, b;
        bool meet;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {9, 9, 5, 5}, true},   // the single pixel (9, 9)
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false}, // edge to edge on x
        {{0, 0, 10, 10}, {0, 10, 5, 5}, false}, // edge to edge on y
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},   // inside
        {{5, 5, 1, 1}, {5, 5, 1, 1}, true},     // one pixel each
        {{0, 0, 10, 10}, {-5, 20, 30, 3}, false},
        {{0, 0, 10, 10}, {-5, 9, 30, 3}, true}, // a bar across the bottom row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collide(c.a, c.b), c.meet) << c.b.x << "," << c.b.y;
        EXPECT_EQ(collide(c.b, c.a), c.meet) << "swapped " << c.b.x << "," << c.b.y;
    }
}

TEST(Sides, EdgesComparisonsAndSpeeds) {
    EXPECT_EQ(opposite(Side::top), Side::bottom);
    EXPECT_EQ(opposite(Side::left), Side::right);
    EXPECT_EQ(opposite(Side::right), Side::left);
    EXPECT_EQ(opposite(Side::bottom), Side::top);

    Player p;
    p.pos = IVec(40, 60);
    p.crouching = true; // edges keep the standing box
    p.speed = FVec(Fint::raw(-1025), Fint::raw(3071));
    const Block b = scene::block(0, 580, 800, 20);
    struct Case {
        Side s;
        int playerEdge, blockEdge, speed;
        bool greater; // compOf(s)(1, 0)
    };
    const Case cases[] = {
        {Side::top, 60, 580, 2, true},
        {Side::left, 40, 0, -1, true},
        {Side::right, 59, 799, -1, false},
        {Side::bottom, 94, 599, 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sideOf<Player>(c.s)(p), c.playerEdge);
        EXPECT_EQ(sideOf<Block>(c.s)(b), c.blockEdge);
        EXPECT_EQ(speedOf(c.s, p), c.speed);
        EXPECT_EQ(compOf(c.s)(1, 0), c.greater);
        EXPECT_EQ(compOf(c.s)(0, 1), !c.greater);
        EXPECT_FALSE(compOf(c.s)(3, 3));
    }
}

TEST(Adjust, PushesOnePixelPastTheEdgeAndDropsOnlyNegativeSpeeds) {
    struct Case {
        Side s;
        std::int32_t speed; // on the side's axis
        IVec pos;
        std::int32_t speedAfter;
    };
    const Case cases[] = {
        {Side::top, -4096, IVec(100, 104), 0},   {Side::top, 300, IVec(100, 104), 300},
        {Side::left, -2048, IVec(104, 100), 0},  {Side::right, 3071, IVec(102, 100), 3071},
        {Side::right, -2048, IVec(102, 100), 0}, {Side::bottom, 6130, IVec(100, 102), 6130},
        {Side::bottom, -505, IVec(100, 102), 0},
    };
    for (const auto& c : cases) {
        Player p;
        p.pos = IVec(100, 100);
        bool vertical = c.s == Side::top || c.s == Side::bottom;
        (vertical ? p.speed.y : p.speed.x) = Fint::raw(c.speed);
        adjust(c.s, p, 3);
        EXPECT_EQ(p.pos, c.pos) << static_cast<int>(c.s);
        EXPECT_EQ((vertical ? p.speed.y : p.speed.x).a, c.speedAfter) << static_cast<int>(c.s);
        EXPECT_EQ((vertical ? p.speed.x : p.speed.y).a, 0);
    }
}

// One player, already moved by this tick's speed, against a few blocks.
struct Motion {
    IVec pos;
    std::int32_t vx, vy; // raw speed
};
struct Push {
    std::string what;
    std::vector<Block> blocks;
    Motion in;
    bool crouching;
    Motion out;
    bool stood; // lastStood reset to 0
};

TEST(ResolvePlayers, PushesThroughTheSideOfEntry) {
    using scene::block;
    const Block floor = block(0, 400, 800, 20);
    const Block platform = block(0, 300, 800, 10, true);
    const std::vector<Block> seam = {block(0, 400, 100, 20), block(100, 400, 100, 20)};
    // clang-format off
    const Push cases[] = {
        // Sunk 5 rows into the floor: lifted to stand one row above it, speed kept.
        {"landing", {floor}, {{100, 370}, 0, 6130}, false, {{100, 365}, 0, 6130}, true},
        {"rising into a block", {block(0, 100, 800, 20)}, {{100, 117}, 0, -4096}, false,
         {{100, 120}, 0, 0}, false},
        {"walking right into a wall", {block(300, 0, 20, 600)}, {{282, 200}, 3071, 0}, false,
         {{280, 200}, 3071, 0}, false},
        {"walking left into a wall", {block(100, 0, 20, 600)}, {{118, 200}, -3071, 0}, false,
         {{120, 200}, 0, 0}, false},
        // Rising or walking into it where a solid block would push: it does not.
        {"platform from below", {platform}, {{100, 307}, 0, -4096}, false,
         {{100, 307}, 0, -4096}, false},
        {"platform from the side", {block(120, 300, 200, 10, true)}, {{102, 290}, 3071, 0}, false,
         {{102, 290}, 3071, 0}, false},
        {"platform from above", {platform}, {{100, 268}, 0, 6130}, false, {{100, 265}, 0, 6130},
         true},
        // The block reaches into the upper 10 rows of the standing box only.
        {"crouching under a block", {block(90, 190, 40, 20)}, {{100, 200}, 0, 0}, true,
         {{100, 200}, 0, 0}, false},
        // Standing up into it: the box overlapped before the move, so no side holds.
        {"overlapping before the move", {block(90, 190, 40, 20)}, {{100, 200}, 0, 0}, false,
         {{100, 200}, 0, 0}, false},
        // Moving right and down into the upper left corner: pushed sideways, not lifted.
        {"corner", {block(300, 400, 100, 100)}, {{282, 368}, 3071, 6130}, false,
         {{280, 368}, 3071, 6130}, false},
        // A floor of two blocks: from the lower index onto the higher one the seam is crossed;
        // the other way the block ahead is tested first and its side test holds.
        {"seam, onto the later block", seam, {{82, 370}, 3071, 6130}, false,
         {{82, 365}, 3071, 6130}, true},
        {"seam, onto the earlier block", seam, {{98, 370}, -3071, 6130}, false,
         {{100, 365}, 0, 6130}, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        World w = scene::withPlayers(1);
        w.blocks = c.blocks;
        Player& p = w.players[0];
        p.pos = c.in.pos;
        p.speed = FVec(Fint::raw(c.in.vx), Fint::raw(c.in.vy));
        p.crouching = c.crouching;
        p.lastStood = 7;
        resolvePlayers(w);
        EXPECT_EQ(p.pos, c.out.pos) << c.what;
        EXPECT_EQ(p.speed.x.a, c.out.vx) << c.what;
        EXPECT_EQ(p.speed.y.a, c.out.vy) << c.what;
        EXPECT_EQ(p.lastStood, c.stood ? 0u : 7u) << c.what;
    }
}

// Walking left across the seam of a two-block floor is blocked for good; to the right the
// player walks on.
TEST(ResolvePlayers, TheSeamHoldsAWalkerOnlyInOneDirection) {
    World w = scene::withPlayers(1);
    w.blocks = {scene::block(0, 400, 150, 20), scene::block(150, 400, 150, 20)};
    Player& p = w.players[0];
    p.pos = IVec(200, 365);
    scene::run(w, 150);
    ASSERT_EQ(p.pos, IVec(200, 365));

    p.dir = Player::Dir::Left;
    scene::run(w, 100);
    EXPECT_EQ(p.pos, IVec(150, 365));

    p.pos = IVec(100, 365);
    p.dir = Player::Dir::Right;
    scene::run(w, 40);
    EXPECT_GT(p.pos.x, 150);
    EXPECT_EQ(p.pos.y, 365);
}

// Players never push each other; each block pushes once, and pushes of later blocks add up.
TEST(ResolvePlayers, EveryPlayerMeetsEveryBlock) {
    World w = scene::withPlayers(2);
    w.blocks = {scene::block(0, 400, 800, 20), scene::block(300, 0, 20, 600)};
    for (Player& p : w.players) {
        p.pos = IVec(282, 370);
        p.speed = FVec(Fint::raw(3071), Fint::raw(6130));
    }
    resolvePlayers(w);
    for (const Player& p : w.players) {
        EXPECT_EQ(p.pos, IVec(280, 365));
        EXPECT_EQ(p.lastStood, 0u);
    }
}

} // namespace
} // namespace kestrune::game
