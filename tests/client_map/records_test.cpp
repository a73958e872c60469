// The level record reader and the effect of each record type, on bytes made here.
#include "print.hpp"

#include "kestrune/client/map.hpp"
#include "kestrune/game/spot.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::client {
namespace {

using game::Block;

// A spot expected in world.things. `gold` selects both the expected colour and the expected weapon
// list.
struct Spot {
    int x, y;
    bool gold;
};

// `mapError` is the bare "Map error" message; `readError` is a message that starts with the file
// name and the record.
enum class Outcome { ok, mapError, readError };

struct Case {
    // Background and spots default to black and none, so most cases list only blocks.
    Case(const char* what, std::string bytes, Outcome outcome, std::vector<Block> blocks,
         orvex::Color background = {0, 0, 0}, std::vector<Spot> spots = {})
        : what(what), bytes(std::move(bytes)), outcome(outcome), blocks(std::move(blocks)),
          background(background), spots(std::move(spots)) {}

    const char* what;
    std::string bytes;
    Outcome outcome;
    std::vector<Block> blocks; // what has taken effect, also before a failure
    orvex::Color background;
    std::vector<Spot> spots;
};

// The platform flag is false unless given, as for a "b" record.
Block block(int x, int y, int w, int h, bool platform = false) {
    return Block{{x, y}, {w, h}, platform};
}

// Colours keep the low 8 bits: 256 gives 0, -1 gives 255 and 300 gives 44. Numbers missing at the
// end of the file read as 0. The last two numbers of a spot are not used. Upper-case, doubled or
// blank-led types and blank lines raise mapError; malformed numbers, missing bars and line ends
// other than CRLF raise readError. Records before the failing one stay applied.
const Case cases[] = {
    {"an empty file", "", Outcome::ok, {}},
    {"a block", "b:10|20|30|40\r\n", Outcome::ok, {block(10, 20, 30, 40)}},
    {"a platform", "p:10|20|30|40\r\n", Outcome::ok, {block(10, 20, 30, 40, true)}},
    {"blocks keep the file's order",
     "b:1|2|3|4\r\np:5|6|7|8\r\nb:9|10|11|12\r\n",
     Outcome::ok,
     {block(1, 2, 3, 4), block(5, 6, 7, 8, true), block(9, 10, 11, 12)}},
    {"a colour keeps the low 8 bits", "c:256|-1|300|7\r\n", Outcome::ok, {}, {0, 255, 44}},
    {"the later colour wins", "c:1|2|3|0\r\nc:4|5|6|0\r\n", Outcome::ok, {}, {4, 5, 6}},
    {"a silver spot", "s:100|50|0|0\r\n", Outcome::ok, {}, {}, {{100, 50, false}}},
    {"spots take slots in file order",
     "g:1|2|0|0\r\ns:3|4|9|9\r\ng:5|6|0|0\r\n",
     Outcome::ok,
     {},
     {},
     {{1, 2, true}, {3, 4, false}, {5, 6, true}}},
    {"an empty type is skipped", ":1|2|3|4\r\nb:1|2|3|4\r\n", Outcome::ok, {block(1, 2, 3, 4)}},
    {"signs and leading zeros", "b:+5|007|-3|-0\r\n", Outcome::ok, {block(5, 7, -3, 0)}},
    {"the 32-bit limits",
     "b:-2147483648|2147483647|0002147483647|-0000000002147483648\r\n",
     Outcome::ok,
     {block(-2147483647 - 1, 2147483647, 2147483647, -2147483647 - 1)}},
    {"the file ends after the colon", "b:", Outcome::ok, {block(0, 0, 0, 0)}},
    {"the file ends after a bar", "c:10|20|", Outcome::ok, {}, {10, 20, 0}},
    {"the file ends after the third bar", "p:1|2|3|", Outcome::ok, {block(1, 2, 3, 0, true)}},

    {"an upper-case type", "B:1|2|3|4\r\n", Outcome::mapError, {}},
    {"a doubled type", "bb:1|2|3|4\r\n", Outcome::mapError, {}},
    {"a blank before the type", " b:1|2|3|4\r\n", Outcome::mapError, {}},
    {"a type of digits and bars", "1|2:1|2|3|4\r\n", Outcome::mapError, {}},
    {"a blank line between records",
     "b:1|2|3|4\r\n\r\nb:5|6|7|8\r\n",
     Outcome::mapError,
     {block(1, 2, 3, 4)}},

    {"a spot with two numbers", "s:100|50\r\n", Outcome::readError, {}},
    {"an empty type and a letter", ":x|2|3|4\r\n", Outcome::readError, {}},
    {"LF-only line ends", "b:1|2|3|4\nb:5|6|7|8\n", Outcome::readError, {}},
    {"a CR without its LF", "b:1|2|3|4\r", Outcome::readError, {}},
    {"no line end after the last record",
     "b:1|2|3|4\r\nb:5|6|7|8",
     Outcome::readError,
     {block(1, 2, 3, 4)}},
    {"a blank line at the end", "b:1|2|3|4\r\n\r\n", Outcome::readError, {block(1, 2, 3, 4)}},
    {"a lone blank at the end", "b:1|2|3|4\r\n ", Outcome::readError, {block(1, 2, 3, 4)}},
    {"a lone letter at the end", "b:1|2|3|4\r\nb", Outcome::readError, {block(1, 2, 3, 4)}},
    {"a blank before a number", "b: 1|2|3|4\r\n", Outcome::readError, {}},
    {"a blank after a number", "b:1 |2|3|4\r\n", Outcome::readError, {}},
    {"a blank before the line end", "b:1|2|3|4 \r\n", Outcome::readError, {}},
    {"a sign without digits", "b:1|+|3|4\r\n", Outcome::readError, {}},
    {"a sign at the end of the file", "b:1|-", Outcome::readError, {}},
    {"a doubled sign", "b:--1|2|3|4\r\n", Outcome::readError, {}},
    {"a number above the range", "b:2147483648|2|3|4\r\n", Outcome::readError, {}},
    {"a number below the range", "b:1|-2147483649|3|4\r\n", Outcome::readError, {}},
    {"a huge number", "b:1|2|3|99999999999999999999999\r\n", Outcome::readError, {}},
    {"a fifth number", "b:1|2|3|4|5\r\n", Outcome::readError, {}},
    // A sign where a bar belongs could start the next number; it is refused.
    {"a sign in place of a bar at the end", "b:1-2|3|", Outcome::readError, {}},
    {"a sign in place of the last bar", "b:1|2|3+4\r\n", Outcome::readError, {}},
};

TEST(LoadRecords, ReadsAndAppliesEveryCase) {
    // Spots must take these lists from the world, and the check below compares a spot's list with
    // them.
    const std::vector<const game::Weapon*> silver{&game::miniBall};
    const std::vector<const game::Weapon*> gold{&game::fallBall, &game::ultraBall};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::World world;
        world.silverList = silver;
        world.goldList = gold;
        orvex::Color background{0, 0, 0};
        try {
            // The name passed here appears only in error messages.
            loadRecords(c.bytes, "level.txt", world, background);
            EXPECT_EQ(c.outcome, Outcome::ok) << "no failure";
        } catch (const MapException& e) {
            const std::string message = e.what();
            if (c.outcome == Outcome::mapError) {
                EXPECT_EQ(message, "Map error");
            } else {
                EXPECT_EQ(c.outcome, Outcome::readError) << message;
                EXPECT_EQ(message.rfind("level.txt: record ", 0), 0u) << message;
            }
        }
        // Checked after a failure too, so records before the failing one must have taken effect
        // and nothing after it.
        EXPECT_EQ(world.blocks, c.blocks);
        EXPECT_EQ(background, c.background);
        ASSERT_EQ(world.things.size(), c.spots.size());
        for (std::size_t i = 0; i < c.spots.size(); ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            const Spot& want = c.spots[i];
            const game::ThingContainer& slot = world.things[i];
            EXPECT_TRUE(slot.used);
            EXPECT_EQ(slot.t.pos, (game::IVec{want.x, want.y}));
            EXPECT_EQ(slot.t.color, want.gold ? game::goldColor : game::silverColor);
            EXPECT_EQ(slot.t.size, 6);
            // A spot's handler must be a SpotHandler; any other handler fails this cast and the
            // check after it.
            const auto* spot = dynamic_cast<const game::SpotHandler*>(slot.t.handler.get());
            ASSERT_NE(spot, nullptr);
            EXPECT_EQ(spot->list, want.gold ? gold : silver);
        }
    }
}

TEST(LoadRecords, NamesTheRecordAndWhatWasFound) {
    game::World world;
    orvex::Color background;
    try {
        // The first record "b:1|2|3|4\r\n" takes bytes 0 to 10, so record 2 starts at byte 11. Its
        // blank follows the second number, which the message calls y.
        loadRecords("b:1|2|3|4\r\nb:5|6 |7|8\r\n", "maps/x.txt", world, background);
        FAIL() << "no failure";
    } catch (const MapException& e) {
        EXPECT_STREQ(e.what(), "maps/x.txt: record 2 (byte 11): expected | after y, found ' '");
    }
}

} // namespace
} // namespace kestrune::client
