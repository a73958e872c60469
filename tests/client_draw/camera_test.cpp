// Player colours and the camera's dead zone: pure functions, no renderer needed.
#include "support/print_color.hpp"

#include "kestrune/client/camera.hpp"
#include "kestrune/client/colors.hpp"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>

namespace kestrune::client {
namespace {

// Indices 256 and 257 give the same colours as 0 and 1, so the colour depends only on the index
// modulo 256.
TEST(ColorOf, GivesEachIndexItsColourAndRepeatsAfter256) {
    struct Case {
        std::uint32_t index;
        orvex::Color color;
    };
    const Case cases[] = {
        {0, {200, 0, 115}},
        {1, {117, 213, 48}},
        {2, {34, 170, 237}},
        {3, {207, 127, 170}},
        {4, {124, 84, 103}},
        {5, {41, 41, 36}},
        {256, {200, 0, 115}},
        {257, {117, 213, 48}},
        // The products wrap in 32 bits before the low byte is taken.
        {0xFFFFFFFFu, {27, 43, 182}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorOf(c.index), c.color) << "player " << c.index;
}

// The camera moves by exactly the distance the player passes a zone edge, and not at all inside
// the zone or on its edge. From cam {0, 0}, pos.x 543 gives 3 and pos.x 237 gives -3. pos {10000,
// -10000} ends 540 right of and 233 below the camera, at the right and top edges.
TEST(AdjustCam, KeepsTheStandingCentreInsideTheDeadZone) {
    struct Case {
        const char* what;
        game::IVec cam;
        game::IVec pos;
        bool crouching;
        game::IVec want;
    };
    const Case cases[] = {
        {"spawn point from the origin", {0, 0}, {200, 200}, false, {-40, -33}},
        {"inside the zone", {-40, -33}, {300, 250}, false, {-40, -33}},
        {"on the zone's corner", {-40, -33}, {200, 200}, false, {-40, -33}},
        {"crossing the right edge by 3", {0, 0}, {543, 300}, false, {3, 0}},
        {"crossing the left edge by 3", {0, 0}, {237, 300}, false, {-3, 0}},
        {"crossing the top edge by 3", {0, 0}, {400, 230}, false, {0, -3}},
        {"crossing the bottom edge by 3", {0, 0}, {400, 336}, false, {0, 3}},
        {"far away in both axes", {0, 0}, {10000, -10000}, false, {9460, -10233}},
        {"crouching follows pos, not the box", {0, 0}, {200, 200}, true, {-40, -33}},
        {"positions that wrap", {0, 0}, {INT_MAX, INT_MIN}, false, {INT_MAX - 540, INT_MAX - 332}},
    };
    for (const Case& c : cases) {
        game::Player p;
        p.pos = c.pos;
        p.crouching = c.crouching;
        game::IVec cam = c.cam;
        adjustCam(cam, p);
        EXPECT_EQ(cam.x, c.want.x) << c.what;
        EXPECT_EQ(cam.y, c.want.y) << c.what;
    }
}

// Each 3-pixel step past the right edge drags cam.x 3 further, to 15 after five ticks. Stepping
// back puts the centre inside the zone, so cam.x stays at 15 and cam.y never moves.
TEST(AdjustCam, FollowsAPlayerThatRunsOnTheZoneEdgeAndRestsInside) {
    game::Player p;
    p.pos = {540, 300}; // centre x 550: the right edge
    game::IVec cam{0, 0};
    for (int tick = 1; tick <= 5; ++tick) {
        p.pos.x += 3;
        adjustCam(cam, p);
        EXPECT_EQ(cam.x, 3 * tick) << "tick " << tick;
    }
    for (int tick = 1; tick <= 5; ++tick) {
        p.pos.x -= 3; // back into the zone
        adjustCam(cam, p);
        EXPECT_EQ(cam.x, 15) << "tick " << tick;
    }
    EXPECT_EQ(cam.y, 0);
}

} // namespace
} // namespace kestrune::client
