// The input string: which keys make which characters, how a received string sets a player's
// flags, and how long a tick's pass sleeps.
#include "kestrune/client/input.hpp"
#include "kestrune/client/loop.hpp"
#include "kestrune/client/session.hpp"
#include "kestrune/game/weapon.hpp"

#include <SDL.h>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::client {
namespace {

using Dir = game::Player::Dir;

// Each case sets only the held keys in a zeroed array and checks three characters: j or c for the
// vertical key, l or r for the horizontal one, and s for Space, with an underscore where none is
// held. Up beats Down and Left beats Right, whatever order they are listed in.
TEST(EncodeInput, FollowsTheArrowKeysAndSpace) {
    struct Case {
        const char* name;
        std::vector<SDL_Scancode> held;
        std::string_view expected;
    };
    const Case cases[] = {
        {"no key", {}, "___"},
        {"Up", {SDL_SCANCODE_UP}, "j__"},
        {"Down", {SDL_SCANCODE_DOWN}, "c__"},
        {"Up wins over Down", {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, "j__"},
        {"Left", {SDL_SCANCODE_LEFT}, "_l_"},
        {"Right", {SDL_SCANCODE_RIGHT}, "_r_"},
        {"Left wins over Right", {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}, "_l_"},
        {"Space", {SDL_SCANCODE_SPACE}, "__s"},
        {"Down, Right and Space",
         {SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE},
         "crs"},
        {"all five",
         {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
          SDL_SCANCODE_SPACE},
         "jls"},
        {"other keys",
         {SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL},
         "___"},
    };
    for (const Case& c : cases) {
        // The array is rebuilt as all zeros for every case, so keys held in one case never leak
        // into the next.
        std::array<Uint8, SDL_NUM_SCANCODES> state{};
        for (SDL_Scancode code : c.held)
            state[code] = 1;
        const auto toSend = encodeInput(orvex::KeyboardState(state.data(), state.size()));
        // The comparison covers exactly toSend.size() characters, so a result with any extra
        // character fails too.
        EXPECT_EQ(std::string_view(toSend.data(), toSend.size()), c.expected) << c.name;
    }
}

// Three players whose flags and other fields all differ from what any input sets.
game::World threePlayers() {
    // Every field gets a value that no input produces (position, weapon, speed, looksLeft and all
    // four flags set), so any field that handleMessage writes wrongly shows up in the comparison
    // of whole worlds.
    game::World w;
    w.players.assign(3, game::Player{});
    for (game::Player& p : w.players) {
        p.pos = game::spawnPoint;
        p.acquire(game::fireBall);
        p.jumping = p.crouching = p.shooting = true;
        p.dir = Dir::Left;
        p.looksLeft = true;
        p.speed = game::FVec(3, -2);
    }
    w.myself = 0;
    return w;
}

TEST(HandleMessage, SetsTheFourFlagsOfTheNamedPlayerOnly) {
    struct Case {
        std::string_view msg;
        bool jumping, crouching;
        Dir dir;
        bool shooting;
    };
    // Only the first three characters count, and only in lowercase. "JLS" and "xyz" clear all four
    // flags, and trailing bytes such as "junk" or "\r" are ignored.
    const Case cases[] = {
        {"j_s", true, false, Dir::None, true},      {"cr_", false, true, Dir::Right, false},
        {"_l_", false, false, Dir::Left, false},    {"___", false, false, Dir::None, false},
        {"JLS", false, false, Dir::None, false},    {"xyz", false, false, Dir::None, false},
        {"jrsjunk", true, false, Dir::Right, true}, {"__s\r", false, false, Dir::None, true},
    };
    for (const Case& c : cases) {
        game::World world = threePlayers();
        // The copy is taken before the call, and only player 2's four flags are changed in it.
        // Comparing whole worlds therefore also catches changes to players 0 and 1 or to any other
        // field.
        game::World expected = world;
        game::Player& p = expected.players[2];
        p.jumping = c.jumping;
        p.crouching = c.crouching;
        p.dir = c.dir;
        p.shooting = c.shooting;
        handleMessage(world, c.msg, 2);
        EXPECT_TRUE(world == expected) << "\"" << c.msg << "\"";
    }
}

TEST(HandleMessage, RefusesShortInputsAndIndicesThatNameNoPlayer) {
    struct Case {
        std::string_view msg;
        std::int32_t plnr;
    };
    // Inputs shorter than three characters and indices outside 0 to 2 (3, -1, INT32_MIN) must
    // throw ProtocolException.
    const Case cases[] = {{"j_", 1}, {"", 1}, {"j_s", 3}, {"j_s", -1}, {"j_s", INT32_MIN}};
    for (const Case& c : cases) {
        game::World world = threePlayers();
        const game::World before = world;
        EXPECT_THROW(handleMessage(world, c.msg, c.plnr), ProtocolException)
            << "\"" << c.msg << "\" for " << c.plnr;
        // The world must equal its earlier copy after the throw, so the checks run before any flag
        // is written.
        EXPECT_TRUE(world == before) << "\"" << c.msg << "\" for " << c.plnr;
    }
}

TEST(RestOfFrame, FillsThePassUpTo16Ms) {
    // With now 5, the unsigned difference now - before wraps to 7, and 16 - 7 leaves the expected
    // sleep of 9.
    const std::uint32_t before = 0xFFFFFFFEu; // the tick counter wraps 2 ms later
    const std::uint32_t now = 5;
    struct Case {
        std::uint32_t elapsed, sleep;
    };
    // Any elapsed time of 16 or more gives 0, including values with the top bit set such as
    // 0x80000000 and 0xFFFFFFFF.
    const Case cases[] = {{0, 16},   {1, 15},          {15, 1},          {16, 0},          {17, 0},
                          {1000, 0}, {0xFFFFFFFFu, 0}, {0x80000000u, 0}, {now - before, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(restOfFrame(c.elapsed), c.sleep) << "after " << c.elapsed << " ms";
}

} // namespace
} // namespace kestrune::client
