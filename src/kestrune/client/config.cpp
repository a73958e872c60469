// Applying the configuration keys.
#include "kestrune/client/config.hpp"

#include "kestrune/text.hpp"
#include "orvex/system/console_line.hpp"
#include "orvex/system/printable.hpp"
#include "plix/base.hpp"

#include <cstdint>
#include <vector>

namespace kestrune::client {

namespace {

// The built-in weapons that the list value names, in its order.
std::vector<const game::Weapon*> weaponList(plix::CodePointView value) {
    // Looks up each element of the PLIX list by its code points in game::weapons; a repeated name
    // appears repeatedly, and an empty list gives an empty vector.
    std::vector<const game::Weapon*> list;
    for (plix::CodePointView name : plix::parsePLIX(value).list()) {
        auto found = game::weapons.find(name.toU32String());
        // The throw comes before the caller assigns, so the world keeps its previous list when any
        // name is unknown.
        if (found == game::weapons.end())
            throw ConfigException("Unknown weapon: " + printableText(name.toString()));
        list.push_back(found->second);
    }
    return list;
}

} // namespace

void parseConfig(game::World& world, std::string_view text, std::string& globalMapName,
                 std::ostream& out, std::istream& in) {
    // A throw on any line leaves the effects of the lines before it in the world.
    for (auto lines = plix::parsePLIX(text).lines(); !lines.empty(); lines.popFront()) {
        auto line = lines.front();
        if (line.empty()) continue;
        // The line's first element is the key; a blank line has none and was skipped above.
        const plix::CodePointView key = line.front();
        const bool known = key == "mode" || key == "map" || key == "winPoints" ||
                           key == "goldList" || key == "silverList";
        if (!known) {
            out << "Unknown commmand: " << orvex::printable(key.bytes()) << std::endl;
            // Waits for one console line so the message stays readable before the exception ends
            // the client; the line's text is discarded.
            std::string ignored;
            orvex::readConsoleLine(in, ignored);
            throw ConfigException("Unknown commmand: " + printableText(key.toString()));
        }
        line.popFront();
        if (line.empty()) throw ConfigException("No value for " + printableText(key.toString()));
        const plix::CodePointView value = line.front();

        if (key == "mode") {
            if (value.empty()) throw ConfigException("Empty value for mode");
            // Only the value's first element is stored.
            world.gameMode = value.front();
        } else if (key == "map") {
            globalMapName = value.toString();
        } else if (key == "winPoints") {
            world.winPoints = toNumber<std::int32_t>(value.bytes());
        } else if (key == "goldList") {
            world.goldList = weaponList(value);
            // The length is printed only after the list has been replaced.
            out << "New gl length: " << world.goldList.size() << std::endl;
        } else {
            world.silverList = weaponList(value);
            out << "New sl length: " << world.silverList.size() << std::endl;
        }
    }
}

} // namespace kestrune::client
