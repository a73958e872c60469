// The scene behind the HUD: layers, players with their eyes, and the things of the pool.
#include "frame.hpp"

#include "kestrune/client/camera.hpp"
#include "kestrune/client/colors.hpp"
#include "kestrune/client/draw.hpp"

#include <climits>

namespace kestrune::client::test {
namespace {

using Scene = Frame;

TEST_F(Scene, CameraExampleFromTheSpawnPoint) {
    game::World world = worldOf(1);
    game::IVec cam{0, 0};
    // With the player at (200, 200), the camera moves to (-40, -33). On screen that puts the
    // player at 200 - (-40) = 240 and 200 - (-33) = 233.
    adjustCam(cam, world.players[0]);
    ASSERT_EQ(cam, (game::IVec{-40, -33}));

    draw(renderer, cam, world, pics, 0);
    // The box's centre (250, 250) sits on the dead zone's top-left corner.
    expectPlayer(colorOf(0), lookRightColor, 240, 233, 20, 35);
    // Each layer is offset by the negated camera, scaled down. The far layer moves at a fifth: 40
    // / 5 = 8 and 33 / 5 = 6. The middle layer moves at a half, giving 20 and 16, and the
    // foreground moves fully, giving 40 and 33.
    expectBottomRight(parallax5Color, 8, 6, parallax5Size, parallax5Size);
    expectBottomRight(parallax2Color, 20, 16, parallax2Size, parallax2Size);
    expectBottomRight(foregroundColor, 40, 33, foregroundSize, foregroundSize);
}

TEST_F(Scene, LayersMoveAtAFifthAHalfAndTheWholeCameraTruncatingTowardZero) {
    struct Case {
        game::IVec cam, parallax5, parallax2, foreground;
    };
    // Division truncates toward zero. For camera (11, -13) the far layer sits at -11 / 5 = -2
    // (flooring would give -3) and 13 / 5 = 2, and the middle layer sits at -5 and 6. Between them
    // the cases cover both signs on each axis.
    const Case cases[] = {
        {{-40, -33}, {8, 6}, {20, 16}, {40, 33}},
        {{7, 7}, {-1, -1}, {-3, -3}, {-7, -7}},
        {{-7, -8}, {1, 1}, {3, 4}, {7, 8}},
        {{11, -13}, {-2, 2}, {-5, 6}, {-11, 13}},
    };
    const game::World world = worldOf(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "camera (" << c.cam.x << ", " << c.cam.y << ")");
        clear();
        draw(renderer, c.cam, world, pics, 0);
        expectBottomRight(parallax5Color, c.parallax5.x, c.parallax5.y, parallax5Size,
                          parallax5Size);
        expectBottomRight(parallax2Color, c.parallax2.x, c.parallax2.y, parallax2Size,
                          parallax2Size);
        expectBottomRight(foregroundColor, c.foreground.x, c.foreground.y, foregroundSize,
                          foregroundSize);
    }
}

TEST_F(Scene, PlayersInIndexOrderFacingTheirWay) {
    game::World world = worldOf(3);
    world.players[1].pos = {400, 300};
    world.players[1].looksLeft = true;
    world.players[2].pos = {410, 320}; // overlaps player 1 and is drawn over it
    draw(renderer, {-40, -33}, world, pics, 0);

    expectPlayer(colorOf(0), lookRightColor, 240, 233, 20, 35);
    // Player 1 looks left, so its eyes at (440, 333) use the left-looking picture. (445, 360) lies
    // inside player 1 but left of player 2, which starts at x 450.
    expectBox(lookLeftColor, 440, 333, eyeW, eyeH);
    EXPECT_EQ(at(445, 360), colorOf(1));
    expectPlayer(colorOf(2), lookRightColor, 450, 353, 20, 35);
    // (455, 360) lies inside both players, so the player with the higher index must be drawn on
    // top.
    EXPECT_EQ(at(455, 360), colorOf(2));
}

TEST_F(Scene, InvulnerablePlayersBlinkFourTicksInTen) {
    struct Case {
        std::int32_t invicible;
        bool blink;
    };
    // Each edge is checked from both sides: 99 and 96 blink while 100 and 95 do not, and 6 blinks
    // while 5 and 0 do not.
    const Case cases[] = {{100, false}, {99, true}, {96, true}, {95, false},
                          {6, true},    {5, false}, {0, false}};
    for (const Case& c : cases) {
        game::World world = worldOf(2);
        world.players[1].pos = {400, 300};
        world.players[1].invicible = c.invicible;
        clear();
        draw(renderer, {0, 0}, world, pics, 0);
        // With the camera at (0, 0), (410, 320) lies inside player 1 and (210, 220) inside player
        // 0. Player 0 is left in its default state and must keep its colour.
        EXPECT_EQ(at(410, 320), c.blink ? blinkColor : colorOf(1)) << "invicible " << c.invicible;
        EXPECT_EQ(at(210, 220), colorOf(0)) << "invicible " << c.invicible;
    }
}

TEST_F(Scene, ACrouchingPlayerIsTheLowerShorterBoxWithItsEyesOnTop) {
    game::World world = worldOf(2);
    world.players[1].pos = {300, 300};
    world.players[1].crouching = true;
    draw(renderer, {0, 0}, world, pics, 0);
    // Crouching moves the top down by 10 and shortens the box from 35 to 25, so the bottom stays
    // at y 334, as when standing. (310, 305), inside the standing box's top part, is now empty.
    expectPlayer(colorOf(1), lookRightColor, 300, 310, 20, 25);
    EXPECT_NE(at(310, 305), colorOf(1));
}

TEST_F(Scene, UsedThingsAreSquaresInTheirColourOverThePlayers) {
    game::World world = worldOf(1);
    auto thing = [](game::IVec pos, std::int32_t size, orvex::Color c) {
        game::Thing t;
        t.pos = pos;
        t.size = size;
        t.color = c;
        return t;
    };
    const orvex::Color a{11, 111, 211}, b{12, 112, 212}, c{13, 113, 213}, d{14, 114, 214};
    // A thing is drawn as a square of side 2 * size + 1 around its position. With camera (100,
    // 100), a at (500, 400) spans (398, 298) to (402, 302), and size 0 gives the single pixel of
    // c.
    world.things.push_back({true, thing({500, 400}, 2, a)});
    // This entry's flag is false, so the thing must not be drawn.
    world.things.push_back({false, thing({520, 400}, 2, b)});
    world.things.push_back({true, thing({540, 400}, 0, c)});
    world.things.push_back({true, thing({210, 220}, 3, d)}); // on the player
    draw(renderer, {100, 100}, world, pics, 0);

    expectBox(a, 398, 298, 5, 5);
    EXPECT_NE(at(420, 300), b);
    expectBox(c, 440, 300, 1, 1);
    // d sits at screen (110, 120) and spans 7 x 7 from (107, 117), on top of the player, which
    // covers (100, 100) to (119, 134). One pixel left of d the player shows again.
    expectBox(d, 107, 117, 7, 7);
    EXPECT_EQ(at(106, 117), colorOf(0));
}

TEST_F(Scene, PositionsAnywhereWrapIntoTheView) {
    game::World world = worldOf(1);
    // Positions and camera both lie at the bottom of the int range, yet their differences must
    // still come out as the screen offsets 300 and 400.
    world.players[0].pos = {INT_MIN + 300, INT_MIN + 300};
    game::Thing t;
    t.pos = {INT_MIN + 400, INT_MIN + 400};
    t.size = 1;
    t.color = {9, 99, 199};
    world.things.push_back({true, t});
    draw(renderer, {INT_MIN, INT_MIN}, world, pics, 0);
    expectPlayer(colorOf(0), lookRightColor, 300, 300, 20, 35);
    // Size 1 around (400, 400) gives the 3 x 3 box from (399, 399).
    expectBox(t.color, 399, 399, 3, 3);
}

} // namespace
} // namespace kestrune::client::test
