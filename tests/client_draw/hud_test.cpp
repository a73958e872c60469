// The HUD: life slots, ammunition, own colour, score bars with the match-point blink, the
// end picture, and the own index it depends on.
#include "frame.hpp"

#include "kestrune/client/colors.hpp"
#include "kestrune/client/draw.hpp"
#include "kestrune/game/weapon.hpp"

#include <stdexcept>

namespace kestrune::client::test {
namespace {

using Hud = Frame;

// Only the colour of this weapon is checked below: each ammunition box must show {5, 155, 55}.
const game::Weapon testWeapon(game::Weapon::Power::small, 1, 1, {5, 155, 55}, 1);

TEST_F(Hud, LifeSlotsShowTheOwnHitPoints) {
    for (std::int32_t live : {5, 2, 0}) {
        SCOPED_TRACE(::testing::Message() << "live " << live);
        game::World world = worldOf(2);
        // The own player is index 1, not 0, so a HUD that read the first player's hit points would
        // fail here.
        world.myself = 1;
        world.players[1].live = live;
        world.players[0].live = 5 - live; // another player's hit points do not show
        clear();
        drawHUD(renderer, world, pics, 0);
        // Slots repeat every 31 pixels. Slot 2 has its frame from x 63 to 88 and y 5 to 33, and
        // its inside from x 66 to 85 and y 7 to 31. The inside is red for slots below the hit
        // points and frame colour for the others, and x 89 already lies in the gap.
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(::testing::Message() << "slot " << i);
            EXPECT_EQ(at(1 + 31 * i, 5), frameColor);
            EXPECT_EQ(at(26 + 31 * i, 33), frameColor);
            EXPECT_NE(at(27 + 31 * i, 33), frameColor);
            const orvex::Color inner = i < live ? lifeColor : frameColor;
            EXPECT_EQ(at(4 + 31 * i, 7), inner);
            EXPECT_EQ(at(23 + 31 * i, 31), inner);
            EXPECT_EQ(at(3 + 31 * i, 7), frameColor);
            EXPECT_EQ(at(24 + 31 * i, 31), frameColor);
        }
    }
}

TEST_F(Hud, OneAmmunitionBoxPerShotInTheWeaponsColour) {
    for (std::int32_t ammo : {0, 1, 3}) {
        SCOPED_TRACE(::testing::Message() << "ammo " << ammo);
        game::World world = worldOf(1);
        world.players[0].acquire(testWeapon);
        world.players[0].ammo = ammo;
        clear();
        drawHUD(renderer, world, pics, 0);
        // Boxes repeat every 12 pixels. Box 1 has a 10 x 10 frame from (22, 39) to (31, 48) around
        // an 8 x 8 fill at (23, 40), and x 32 is the gap before the next box.
        for (int j = 0; j < ammo; ++j) {
            SCOPED_TRACE(::testing::Message() << "box " << j);
            EXPECT_EQ(at(10 + 12 * j, 39), ammoFrameColor);
            expectBox(testWeapon.color, 11 + 12 * j, 40, 8, 8);
            EXPECT_EQ(at(19 + 12 * j, 48), ammoFrameColor);
            EXPECT_NE(at(20 + 12 * j, 43), ammoFrameColor);
        }
        // The place after the last box stays empty; with no ammunition that is the first place, at
        // (10, 39).
        EXPECT_NE(at(10 + 12 * ammo, 39), ammoFrameColor);
        EXPECT_NE(at(11 + 12 * ammo, 40), testWeapon.color);
    }
}

TEST_F(Hud, AmmunitionWithoutAWeaponIsAnError) {
    game::World world = worldOf(1);
    world.players[0].ammo = 1;
    // The player has ammunition but never acquired a weapon, and drawHUD must report this as a
    // logic_error.
    EXPECT_THROW(drawHUD(renderer, world, pics, 0), std::logic_error);
}

TEST_F(Hud, OwnColourBoxShowsTheOwnIndexColour) {
    game::World world = worldOf(3);
    world.myself = 2;
    drawHUD(renderer, world, pics, 0);
    // The own-colour box is a 50 x 20 frame from (170, 5) to (219, 24) around a 46 x 16 fill at
    // (172, 7), in the colour of index 2.
    EXPECT_EQ(at(170, 5), frameColor);
    EXPECT_EQ(at(219, 24), frameColor);
    EXPECT_NE(at(220, 24), frameColor);
    expectBox(colorOf(2), 172, 7, 46, 16);
}

TEST_F(Hud, ScoreBarsAndTheMatchPointBlink) {
    game::World world = worldOf(4);
    world.winPoints = 3;
    // Bars stack 20 pixels apart from y 55 and grow 20 pixels per point. Player 0 is 40 wide at y
    // 55 and one point short of winning, player 1 is 60 wide at y 75, player 2 has nothing at y 95
    // and player 3 is 20 wide at y 115.
    const std::int32_t points[] = {2, 3, 0, 1};
    for (std::size_t i = 0; i < 4; ++i)
        world.players[i].points = points[i];

    struct Case {
        std::uint32_t ticks;
        bool matchPointShown;
    };
    // The cases pair up around each edge of a 667-tick cycle: the bar shows for remainders 0 to
    // 332 and hides for 333 to 666. 667400 leaves 400 and stays hidden, and the largest 32-bit
    // count checks the cycle at the top of the range.
    const Case cases[] = {{0, true},          {332, true}, {333, false},
                          {666, false},       {667, true}, {667 * 1000 + 400, false},
                          {0xFFFFFFFFu, true}}; // 4294967295 mod 667 is 218
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ticks " << c.ticks);
        clear();
        drawHUD(renderer, world, pics, c.ticks);
        if (c.matchPointShown)
            expectBox(colorOf(0), 0, 55, 40, 20);
        else
            EXPECT_NE(at(0, 65), colorOf(0));
        expectBox(colorOf(1), 0, 75, 60, 20); // at the winning score: steady
        EXPECT_NE(at(0, 105), colorOf(2));    // no points: no bar
        expectBox(colorOf(3), 0, 115, 20, 20);
    }
}

TEST_F(Hud, TheEndPictureIsCentred) {
    struct Case {
        game::EndState state;
        bool win, lose;
    };
    const Case cases[] = {{game::EndState::none, false, false},
                          {game::EndState::win, true, false},
                          {game::EndState::lose, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "end state " << static_cast<int>(c.state));
        game::World world = worldOf(1);
        world.endState = c.state;
        clear();
        // The win picture is 401 x 10, so its top is at (600 - 10) / 2 = 295. The lose picture is
        // 100 x 51, so its left edge is at (800 - 100) / 2 = 350. Both pictures cover (400, 300),
        // which the cases without them probe.
        drawHUD(renderer, world, pics, 0);
        // 401 wide: (800 - 401) / 2 = 199; 51 high: (600 - 51) / 2 = 274.
        if (c.win)
            expectBox(winColor, 199, 295, winW, winH);
        else
            EXPECT_NE(at(400, 300), winColor);
        if (c.lose)
            expectBox(loseColor, 350, 274, loseW, loseH);
        else
            EXPECT_NE(at(400, 300), loseColor);
    }
}

TEST_F(Hud, AnOwnIndexThatNamesNoPlayerFails) {
    // -1 lies below the players, 3 equals the count of three and 1000 is far past it; the HUD and
    // the scene must each throw out_of_range for all three.
    for (std::int32_t myself : {-1, 3, 1000}) {
        SCOPED_TRACE(::testing::Message() << "myself " << myself);
        game::World world = worldOf(3);
        world.myself = myself;
        EXPECT_THROW(drawHUD(renderer, world, pics, 0), std::out_of_range);
        EXPECT_THROW(draw(renderer, {0, 0}, world, pics, 0), std::out_of_range);
    }
}

} // namespace
} // namespace kestrune::client::test
