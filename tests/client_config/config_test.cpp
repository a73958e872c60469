// parseConfig on configuration texts as the client receives them: the server drops every
// line feed and keeps a carriage return before it.
#include "kestrune/client/config.hpp"
#include "kestrune/text.hpp"
#include "plix/exception.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace kestrune::client {
namespace {

using game::Weapon;
using Weapons = std::vector<const Weapon*>;

// The text that the client assembles from a configuration file.
std::string received(std::string file) {
    // Removing every '\n' keeps all other bytes in order, so "a\r\nb\n" becomes "a\rb" and
    // "a\nb\n" becomes "ab". The cases below rely on that difference between CR LF and LF-only
    // files.
    file.erase(std::remove(file.begin(), file.end(), '\n'), file.end());
    return file;
}

// Applied holds everything parseConfig can change. The map starts as "map1" so a case can tell
// whether a map line applied. `out` is what was written to the console output.
struct Applied {
    game::World world;
    std::string map = "map1";
    std::string out;
    std::string inLeft; // what the console still holds afterwards
};

// Each call parses on a fresh default World with an empty console unless one is given. Any
// exception from parseConfig passes through unchanged, so callers can check its exact dynamic
// type.
Applied apply(const std::string& text, const std::string& console = "") {
    Applied a;
    std::ostringstream out;
    std::istringstream in(console);
    try {
        parseConfig(a.world, text, a.map, out, in);
    } catch (...) {
        a.out = out.str();
        throw;
    }
    a.out = out.str();
    // Whatever parseConfig left unread in the console stream is kept, to show how much input it
    // consumed.
    a.inLeft.assign(std::istreambuf_iterator<char>(in), {});
    return a;
}

// Each case states the whole expected result. Fields a text leaves alone must equal a default
// World's, with winPoints 3 and map "map1".
TEST(ParseConfig, AppliesTheKeys) {
    const game::World defaults;
    struct Case {
        const char* what;
        std::string file;
        char32_t mode;
        std::int32_t winPoints;
        std::string map;
        Weapons gold;
        Weapons silver;
        std::string out;
    };
    // In the LF-only cases the lines run together after received(). "mode s\nwinPoints 5\n..."
    // becomes "mode swinPoints 5map map2...", so only mode applies: its first code point 's', with
    // the rest ignored as extra elements. Likewise "mode xwinPoints\nwinPoints 5\n" yields mode
    // 'x' and winPoints stays 3. Each list line prints its new length, one line per goldList or
    // silverList line.
    const Case cases[] = {
        {"a CR LF file",
         "mode s\r\nwinPoints 5\r\nmap map2\r\ngoldList {ultraBall purpleBall}\r\n",
         U's',
         5,
         "map2",
         {&game::ultraBall, &game::purpleBall},
         defaults.silverList,
         "New gl length: 2\n"},
        {"the same file with LF-only line ends: one line",
         "mode s\nwinPoints 5\nmap map2\ngoldList {ultraBall purpleBall}\n", U's', 3, "map1",
         defaults.goldList, defaults.silverList, ""},
        {"an LF-only file runs the value on", "mode xwinPoints\nwinPoints 5\n", U'x', 3, "map1",
         defaults.goldList, defaults.silverList, ""},
        {"semicolons", "mode s;map map2", U's', 3, "map2", defaults.goldList, defaults.silverList,
         ""},
        {"an empty text", "", 0xFFFF, 3, "map1", defaults.goldList, defaults.silverList, ""},
        {"line breaks only", "\r\n;\r\n \t;", 0xFFFF, 3, "map1", defaults.goldList,
         defaults.silverList, ""},
        {"an empty first line", "\r\nmode m\r\n", U'm', 3, "map1", defaults.goldList,
         defaults.silverList, ""},
        {"an atom is a list of one",
         "goldList fireBall",
         0xFFFF,
         3,
         "map1",
         {&game::fireBall},
         defaults.silverList,
         "New gl length: 1\n"},
        {"an empty list",
         "silverList {}",
         0xFFFF,
         3,
         "map1",
         defaults.goldList,
         {},
         "New sl length: 0\n"},
        {"a list names a weapon twice",
         "goldList {fireBall fireBall miniBall}",
         0xFFFF,
         3,
         "map1",
         {&game::fireBall, &game::fireBall, &game::miniBall},
         defaults.silverList,
         "New gl length: 3\n"},
        {"a list over lines",
         "silverList {\r\n fallBall\r\n lightAttack\r\n}\r\n",
         0xFFFF,
         3,
         "map1",
         defaults.goldList,
         {&game::fallBall, &game::lightAttack},
         "New sl length: 2\n"},
        {"a group inside a list is one item",
         "goldList {{fireBall} miniBall}",
         0xFFFF,
         3,
         "map1",
         {&game::fireBall, &game::miniBall},
         defaults.silverList,
         "New gl length: 2\n"},
        {"all six names",
         "silverList {fireBall ultraBall lightAttack miniBall purpleBall fallBall}",
         0xFFFF,
         3,
         "map1",
         defaults.goldList,
         {&game::fireBall, &game::ultraBall, &game::lightAttack, &game::miniBall, &game::purpleBall,
          &game::fallBall},
         "New sl length: 6\n"},
        {"later lines win; each list line prints",
         "map a\r\nmap b\r\ngoldList miniBall\r\ngoldList {fallBall lightAttack}\r\n",
         0xFFFF,
         3,
         "b",
         {&game::fallBall, &game::lightAttack},
         defaults.silverList,
         "New gl length: 1\nNew gl length: 2\n"},
        {"extra elements are ignored", "winPoints 5 7\r\nmap m x y\r\n", 0xFFFF, 5, "m",
         defaults.goldList, defaults.silverList, ""},
        {"winPoints with a plus sign", "winPoints +5", 0xFFFF, 5, "map1", defaults.goldList,
         defaults.silverList, ""},
        {"winPoints stored as given", "winPoints -2147483648", 0xFFFF, -2147483647 - 1, "map1",
         defaults.goldList, defaults.silverList, ""},
        {"the first code point of the mode", "mode medium", U'm', 3, "map1", defaults.goldList,
         defaults.silverList, ""},
        {"a mode beyond ASCII", "mode \xC3\xA4s", U'\u00E4', 3, "map1", defaults.goldList,
         defaults.silverList, ""},
        {"a bracket mode", "mode {s m}", U's', 3, "map1", defaults.goldList, defaults.silverList,
         ""},
        {"a map name beyond ASCII", "map k\xC3\xA4rta", 0xFFFF, 3, "k\xC3\xA4rta",
         defaults.goldList, defaults.silverList, ""},
    };
    // SCOPED_TRACE tags every failed expectation in this iteration with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Applied a = apply(received(c.file));
        // Both sides are widened to std::uint32_t, so the mode is compared and printed as a
        // number.
        EXPECT_EQ(std::uint32_t{a.world.gameMode}, std::uint32_t{c.mode});
        EXPECT_EQ(a.world.winPoints, c.winPoints);
        EXPECT_EQ(a.map, c.map);
        EXPECT_EQ(a.world.goldList, c.gold);
        EXPECT_EQ(a.world.silverList, c.silver);
        EXPECT_EQ(a.out, c.out);
    }
}

// An unknown key is printed on the output, then exactly one console line is consumed before
// ConfigException is thrown. "not read\n" must still be in the stream afterwards, and no key after
// the unknown one is applied.
TEST(ParseConfig, AnUnknownKeyWaitsForOneConsoleLineAndEnds) {
    struct Case {
        const char* what;
        std::string text;
        std::string key;
        std::string shown;  // the key on the console line
        // In the last case, goldList miniBall applies before foo and prints "New gl length: 1".
        // The map line after foo never applies. Its lines are split by '\r' alone, as received()
        // would leave them.
        std::string before; // the lines of the keys applied before it
    };
    const Case cases[] = {
        {"another case", "Map map2", "Map", "Map", ""},
        {"a byte order mark", "\xEF\xBB\xBFmode s\r", "\xEF\xBB\xBFmode", "\\xef\\xbb\\xbfmode",
         ""},
        {"terminal controls", "\x1b[31mevil\x1b[0m 1", "\x1b[31mevil\x1b[0m",
         "\\x1b[31mevil\\x1b[0m", ""},
        {"a backslash", "a\\b 1", "a\\b", "a\\b", ""},
        {"a key alone", "goldlist", "goldlist", "goldlist", ""},
        {"after applied keys", "mode s\rgoldList miniBall\rfoo 1\rmap map2\r", "foo", "foo",
         "New gl length: 1\n"},
    };
    // Every case starts from its own World, map and console, so nothing carries over from an
    // earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::World world;
        std::string map = "map1";
        std::ostringstream out;
        std::istringstream in("pressed enter\nnot read\n");
        try {
            parseConfig(world, c.text, map, out, in);
            ADD_FAILURE() << "no failure";
        } catch (const ConfigException& e) {
            // The report escapes the key, its backslashes too; the console line escapes
            // only what no terminal should take as it stands.
            EXPECT_EQ(e.what(), "Unknown commmand: " + printableText(c.key));
        }
        // The console line keeps the backslash in "a\\b" as it is, but escapes the byte order
        // mark's bytes and the terminal controls.
        EXPECT_EQ(out.str(), c.before + "Unknown commmand: " + c.shown + "\n");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not read\n");
        // The map line, which comes after the unknown key in the last case, must leave the map at
        // "map1".
        EXPECT_EQ(map, "map1") << "the line after the unknown key is not applied";
    }
}

// With an empty console the single line read meets end of input at once. parseConfig still prints
// the line and throws rather than blocking.
TEST(ParseConfig, AnUnknownKeyDoesNotWaitOnAClosedConsole) {
    game::World world;
    std::string map;
    std::ostringstream out;
    std::istringstream in("");
    EXPECT_THROW(parseConfig(world, "x", map, out, in), ConfigException);
    EXPECT_EQ(out.str(), "Unknown commmand: x\n");
}

// The expected kind is compared by typeid name, so a subclass of the expected exception fails the
// case. A null message checks the type only.
TEST(ParseConfig, RefusesValuesItCannotApply) {
    struct Case {
        const char* what;
        std::string text;
        const std::type_info& kind;
        const char* message; // null: the converter's or the reader's own wording
    };
    // The NUL case builds its std::string with an explicit length of 24 so the embedded '\0' and
    // the bytes after it stay in the text. In "a nested group is one name", the inner braces make
    // "miniBall fallBall" a single item, reported with its space.
    const Case cases[] = {
        {"mode without a value", "mode\r\nmap map2", typeid(ConfigException), "No value for mode"},
        {"map without a value", "map ;mode s", typeid(ConfigException), "No value for map"},
        {"winPoints without a value", "winPoints", typeid(ConfigException),
         "No value for winPoints"},
        {"goldList without a value", "goldList", typeid(ConfigException), "No value for goldList"},
        {"silverList without a value", "silverList\t", typeid(ConfigException),
         "No value for silverList"},
        {"an empty mode", "mode {}", typeid(ConfigException), "Empty value for mode"},
        {"a weapon that is not built in", "goldList {fireBall nukeBall}", typeid(ConfigException),
         "Unknown weapon: nukeBall"},
        {"weapon names are case-sensitive", "silverList FireBall", typeid(ConfigException),
         "Unknown weapon: FireBall"},
        {"a nested group is one name", "goldList {fireBall {miniBall fallBall}}",
         typeid(ConfigException), "Unknown weapon: miniBall fallBall"},
        {"a name with a NUL and an escape", std::string("goldList {fire\0Ball\x1b[2J}", 24),
         typeid(ConfigException), "Unknown weapon: fire\\x00Ball\\x1b[2J"},
        {"winPoints with a letter", "winPoints 5x", typeid(ConvException), nullptr},
        {"winPoints out of range", "winPoints 2147483648", typeid(ConvException), nullptr},
        {"an empty winPoints", "winPoints {}", typeid(ConvException), nullptr},
        {"unbalanced braces", "mode s\rgoldList {fireBall", typeid(plix::PLIXException),
         "Unbalanced Parens in PLIX"},
        {"ill-formed UTF-8", "map m\xFF", typeid(plix::UTF8Exception), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            apply(c.text);
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            // typeid on a reference to the polymorphic std::exception gives the dynamic type, so a
            // ConvException caught here still names ConvException. e.what() is streamed to show
            // the message on a mismatch.
            EXPECT_EQ(std::string(typeid(e).name()), c.kind.name()) << e.what();
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}

TEST(DefaultMatch, ItsServerConfigurationApplies) {
    // Binary mode keeps every '\r' of the file, so the text matches what a client receives once
    // received() drops the line feeds.
    std::ifstream file(KESTRUNE_RUN_DIR "/game.txt", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string text = received({std::istreambuf_iterator<char>(file), {}});
    const Applied a = apply(text);
    EXPECT_EQ(a.map, "map1");
    EXPECT_EQ(std::uint32_t{a.world.gameMode}, std::uint32_t{U'm'});
    EXPECT_GT(a.world.winPoints, 0);
    EXPECT_FALSE(a.world.goldList.empty());
    EXPECT_FALSE(a.world.silverList.empty());
    // The expected output means the file sets each list on exactly one line, goldList before
    // silverList.
    EXPECT_EQ(a.out, "New gl length: " + std::to_string(a.world.goldList.size()) +
                         "\nNew sl length: " + std::to_string(a.world.silverList.size()) + "\n");
}

} // namespace
} // namespace kestrune::client
